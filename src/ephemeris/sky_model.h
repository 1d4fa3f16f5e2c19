// The sky of the moment in the model the observer chose: the compact one
// alone, or the precise one written into the same records, so that every
// screen reads its numbers where it always has.
#pragma once

#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/ring_frame.h"  // the frames the views place the precise moons in

namespace talven {

struct ProgramState;

// The ephemeris of the clock's moment in state.choices.model. The compact
// model runs in both (the catalogue's orbit longitudes, every field of the
// ephemeris); in the precise one state.precise is computed and its numbers
// replace those the screens show, and each moon's placement fields are set.
void ComputeSky(ProgramState& state);

// False in a build without the precise model: the web page's, since ERFA and
// libnova, which it stands on, come as native libraries only. There the
// choice of model stays classic and the key "m" does nothing.
bool PreciseModelAvailable();

// The precise model's results written into the records the screens read:
// Julian date, right ascension, declination, ring tilt, heliocentric
// longitudes, the Sun-Saturn-Earth angle with the sign the polar view
// turns by, distance, central meridian, and every moon's placement.
void ApplyPreciseEphemeris(ProgramState& state, const PreciseEphemeris& precise);

}  // namespace talven
