// The data page: the numbers behind the observation screen, for the moment
// the screen shows. It reads the ephemeris as it stands, whichever model
// computed it, and converts nothing but units.
#include "display/data_table.h"

#include <cmath>
#include <string>

#include "ephemeris/observation_clock.h"
#include "platform/cp437.h"

namespace talven {

namespace {

// Hours of right ascension per degree.
constexpr float kHoursPerDegree = static_cast<float>(24.0 / 360.0);
// Million miles per astronomical unit.
constexpr float kMillionMilesPerAU = 93.0f;

}  // namespace

void DrawDataTable(const ProgramState& state, platform::Screen& screen) {
  using platform::LineEnd;
  const ObservationClock& clock = state.clock;
  const SaturnEphemeris& ephemeris = state.ephemeris;
  const std::string degree(1, platform::kDegreeSign);

  screen.ClearScreen();
  screen.PrintText("", LineEnd::End);
  // The true times of both scales, whatever fraction of an hour the offset
  // has (the records keep it in the hour).
  const ShownTime local = ShownLocalTime(clock);
  const ShownTime universal = ShownUniversalTime(clock);
  screen.PrintUsing("          Local Date: ##/##/####    Univ. Date: ##/##/####",
                    {local.month, local.day, local.year, universal.month, universal.day, universal.year},
                    LineEnd::End);
  screen.PrintUsing("          Local Time:  ##:##:##     Univ. Time:  ##:##:##",
                    {local.hour, local.minute, local.second, universal.hour, universal.minute, universal.second},
                    LineEnd::End);
  screen.PrintText("", LineEnd::End);
  screen.PrintUsing("                           Julian Date : ########.###", {ephemeris.julianDate}, LineEnd::End);
  screen.PrintUsing("             Right Ascension of Saturn : ###.## Hours",
                    {static_cast<float>(static_cast<double>(ephemeris.rightAscensionDeg) * kHoursPerDegree)},
                    LineEnd::End);
  screen.PrintUsing("                 Declination of Saturn : ###.##!", {ephemeris.declinationDeg, degree},
                    LineEnd::End);
  screen.PrintUsing("   Ring Inclination as seen from Earth : ###.##!", {ephemeris.ringTiltEarthDeg, degree},
                    LineEnd::End);
  screen.PrintUsing("      Heliocentric Longitude of Saturn : ###.##!", {ephemeris.saturnHelioLongitudeDeg, degree},
                    LineEnd::End);
  screen.PrintUsing("       Heliocentric Longitude of Earth : ###.##!", {ephemeris.earthHelioLongitudeDeg, degree},
                    LineEnd::End);
  screen.PrintUsing("                Sun-Saturn-Earth Angle : ###.##!", {ephemeris.sunSaturnEarthAngleDeg, degree},
                    LineEnd::End);
  const double distanceAU = ephemeris.earthSaturnDistanceAU;
  screen.PrintUsing("     Distance between Saturn and Earth : ###.## AU = #### million miles",
                    {ephemeris.earthSaturnDistanceAU, static_cast<float>(distanceAU * kMillionMilesPerAU)},
                    LineEnd::End);
  screen.PrintUsing("       Light time from Saturn to Earth : ###.## minutes", {ephemeris.lightTimeMinutes},
                    LineEnd::End);
  screen.PrintUsing("                Angular Size of Saturn : ###.## arcsec", {ephemeris.saturnAngularSizeArcsec},
                    LineEnd::End);
  screen.PrintUsing("  Major Angular Size of Saturn's Rings : ###.## arcsec", {ephemeris.ringMajorSizeArcsec},
                    LineEnd::End);
  screen.PrintUsing("  Minor Angular Size of Saturn's Rings : ###.## arcsec", {ephemeris.ringMinorSizeArcsec},
                    LineEnd::End);
  // The precise model's Saturn has a magnitude, on the line that is blank
  // in the compact model's page.
  if (state.skyModel == SkyModel::Precise) {
    screen.PrintUsing("            Visual Magnitude of Saturn : ###.##", {ephemeris.saturnMagnitude}, LineEnd::End);
  } else {
    screen.PrintText("", LineEnd::End);
  }
  screen.PrintText("     SATELLITE    MAGNITUDE    ORBITAL RADIUS    ORBITAL PERIOD ", LineEnd::End);
  for (int k = 1; k <= satelliteCount; ++k) {
    const SatelliteRecord& moon = state.catalogue[k];
    if (std::isinf(moon.skyMagnitude)) {
      screen.PrintUsing("    \\          \\     \\  \\        ####### km       ###.## days",
                        {moon.name, std::string("ecl."), moon.orbitRadiusKm, moon.periodDays}, LineEnd::End);
    } else {
      screen.PrintUsing("    \\          \\     ##.#        ####### km       ###.## days",
                        {moon.name, moon.skyMagnitude, moon.orbitRadiusKm, moon.periodDays}, LineEnd::End);
    }
  }
  screen.PrintText("", LineEnd::End);
  screen.PrintText("                              Press Enter.", LineEnd::End);
}

void ShowDataTable(const ProgramState& state, platform::Screen& screen, platform::Host& host) {
  DrawDataTable(state, screen);
  // Any key closes the page, Enter or another; it is consumed here and never
  // reaches the command keys.
  platform::WaitForKey(screen, host);
}

}  // namespace talven
