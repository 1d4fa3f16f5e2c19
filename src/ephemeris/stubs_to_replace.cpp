// TODO: placeholders so that the tree builds while the layer is written.
#include "ephemeris/observation_clock.h"
#include "ephemeris/saturn_ephemeris.h"

namespace talven {

float MonthLength(float, float) { return 31; }
void ReadSystemClock(ObservationClock&, const platform::ClockReading&) {}
void NormaliseCalendar(ObservationClock&) {}
void ComputeEphemeris(ProgramState&) {}
void ComputeSatelliteLongitudes(ProgramState&) {}
float SaturnAngularSizeArcsec(float) { return 0; }

}  // namespace talven
