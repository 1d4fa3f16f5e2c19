/*
 * Gives a ProgramState its start values: the program name, the screen layout, the eight catalogue
 * moons and the view settings. The moons come from a constant table whose order fixes their
 * numbers, so moon k is row k - 1. The clock, ephemeris, display choices and loop fields are left
 * as they stand.
 */
#include "model/program_state.h"

namespace talven {

namespace {

struct CatalogueEntry {
  std::string_view name;
  float orbitRadiusKm;
  float magnitude;
  float markerRadius;
  float markerColour;
  double periodDays;
  float epochLongitudeDeg;
};

// The eight classical moons in order of orbit radius. Rhea and Titan are
// drawn as circles of radius 1, the others as single pixels.
constexpr std::array<CatalogueEntry, satelliteCount> kMoons = {{
    {"Mimas", 185600.0f, 13.0f, 0.0f, 15.0f, 0.9425059, 19.094f},
    {"Enceladus", 238100.0f, 11.8f, 0.0f, 15.0f, 1.3703741, 174.5f},
    {"Tethys", 294700.0f, 10.3f, 0.0f, 15.0f, 1.888095, 173.313f},
    {"Dione", 377500.0f, 10.2f, 0.0f, 15.0f, 2.7375229, 76.5f},
    {"Rhea", 527200.0f, 9.8f, 1.0f, 15.0f, 4.5191641, 36.969f},
    {"Titan", 1221600.0f, 8.4f, 1.0f, 15.0f, 15.966903, 57.414f},
    {"Hyperion", 1483000.0f, 14.3f, 0.0f, 15.0f, 21.3792654, 150.781f},
    {"Iapetus", 3560100.0f, 11.2f, 0.0f, 15.0f, 79.8768329, 181.058f},
}};

}  // namespace

void FillProgramState(ProgramState& state) {
  state.programNameText = std::string(programName);

  // Row 17 for the status line puts moon 8 on row 17 + 4 + 8 = 29 of the 30-row text grid.
  state.profile = DisplayProfile{639.0f, 479.0f, 1.0f, 17.0f};

  // The table counts from 0 and the catalogue from 1: Titan, kMoons[5], lands in catalogue[6].
  for (int i = 1; i <= satelliteCount; ++i) {
    const CatalogueEntry& entry = kMoons[i - 1];
    SatelliteRecord& moon = state.catalogue[i];
    moon.name = std::string(entry.name);
    moon.orbitRadiusKm = entry.orbitRadiusKm;
    moon.magnitude = entry.magnitude;
    moon.skyMagnitude = entry.magnitude;
    moon.markerRadius = entry.markerRadius;
    moon.markerColour = entry.markerColour;
    moon.periodDays = entry.periodDays;
    moon.epochLongitudeDeg = entry.epochLongitudeDeg;
  }

  state.view = ViewSettings{};
  // The polar view starts fitted to the orbits of Mimas to Rhea, and Rhea is the identified moon.
  state.view.zoomLevel = 5;
  state.view.orbitsShown = 0;
  state.view.orbitsShownAlt = 1;
  state.view.blinkColour = 15;
  state.view.blinkAltColour = 7;
  state.view.identifiedSatellite = 5;
  state.view.zoomChanged = 0;
}

}  // namespace talven
