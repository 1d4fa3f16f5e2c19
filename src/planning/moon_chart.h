// The moons' month at a glance: each moon's east-west offset along the
// rings and whether it can be seen, at even steps through a range, for the
// chart to draw.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "planning/sky_events.h"

namespace talven {

enum class MoonSight : std::uint8_t {
  Clear,     // in the open, or in front of the globe
  Behind,    // hidden behind the globe
  Eclipsed,  // in Saturn's shadow (and not behind the globe)
};

struct ChartSamples {
  double firstJulianDateUt = 0;
  double lastJulianDateUt = 0;
  double stepDays = 0;
  std::array<bool, preciseMoonCount> moons{};
  // Per sample, per moon: the offset along the rings' long axis, east
  // positive, in equatorial radii, and how the moon can be seen.
  std::vector<std::array<double, preciseMoonCount>> ringEastRadii;
  std::vector<std::array<MoonSight, preciseMoonCount>> sight;

  double TimeOf(std::size_t sample) const { return firstJulianDateUt + static_cast<double>(sample) * stepDays; }
};

// Samples from first to last (the last one included), stepDays apart.
ChartSamples SampleChart(double firstJulianDateUt, double lastJulianDateUt, double stepDays,
                         const std::array<bool, preciseMoonCount>& moons, SkySource& sky);

// The outer edge of ring A in equatorial radii, the chart's band.
inline constexpr double ringOuterRadii = 136775.0 / saturnEquatorialRadiusKm;

}  // namespace talven
