// The moons' chart on a printable A4 page: time down the page, a row per
// day, the globe and rings as a central band, one curve per moon. One
// drawing routine for the three kinds of file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "planning/moon_chart.h"

namespace talven {

enum class ChartFormat { Png, Svg, Pdf };

struct ChartStyle {
  bool eastOnRight = true;  // the inverting telescope and the star diagonal; false for the eye
  std::array<std::string_view, preciseMoonCount> names{};
};

// A4 in points, and the PNG's pixels per point (96 dots an inch).
inline constexpr double chartPageWidthPt = 595.276;
inline constexpr double chartPageHeightPt = 841.89;
inline constexpr double chartPngPixelsPerPt = 96.0 / 72.0;

// Where things go on the page, in points from the top left.
struct ChartFrame {
  double left = 0, right = 0, top = 0, bottom = 0;
  double halfRangeRadii = 0;  // offset shown at the plot's edges
  double firstJulianDateUt = 0, lastJulianDateUt = 0;
  bool eastOnRight = true;

  double X(double ringEastRadii) const;
  double Y(double julianDateUt) const;
};

ChartFrame FrameFor(const ChartSamples& samples, const ChartStyle& style);

// The file's bytes, or nullopt with cairo's reason in error.
std::optional<std::string> DrawMoonChart(const ChartSamples& samples, const ChartStyle& style, ChartFormat format,
                                         std::string& error);


// The moon's colour on the chart, 0 to 1 each.
struct ChartColour {
  double r, g, b;
};
ChartColour MoonChartColour(int moon);

}  // namespace talven
