// The chart's drawing, from samples made up for the test: a curve must pass
// through the pixels of its elongation, on the side the orientation puts
// east, and the three kinds of file come from the same drawing.
#include "output/moon_chart_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace talven {
namespace {

constexpr double kStart = 2461406.5;  // 2027-01-01 00:00 UT
constexpr int kMimas = 0;
constexpr int kDione = 3;

// Mimas swings 3 radii either side with a period of 2 days, east greatest
// at day 0.5; Dione 6 radii with 4 days, west greatest at day 3. Mimas is
// behind the globe for the first six hours of day 2.
ChartSamples MadeUpSamples() {
  ChartSamples s;
  s.firstJulianDateUt = kStart;
  s.lastJulianDateUt = kStart + 4;
  s.stepDays = 10.0 / 1440;
  s.moons[kMimas] = true;
  s.moons[kDione] = true;
  const auto count = static_cast<std::size_t>(std::lround(4 / s.stepDays)) + 1;
  s.ringEastRadii.resize(count);
  s.sight.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double days = static_cast<double>(k) * s.stepDays;
    s.ringEastRadii[k].fill(0);
    s.sight[k].fill(MoonSight::Clear);
    s.ringEastRadii[k][kMimas] = 3 * std::cos(std::numbers::pi * (days - 0.5));
    s.ringEastRadii[k][kDione] = -6 * std::cos(std::numbers::pi / 2 * (days - 3));
    if (days >= 2 && days < 2.25) s.sight[k][kMimas] = MoonSight::Behind;
  }
  return s;
}

ChartStyle Style(bool eastOnRight) {
  ChartStyle style;
  style.eastOnRight = eastOnRight;
  style.names = {"Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Hyperion", "Iapetus"};
  return style;
}

struct Picture {
  std::vector<platform::Rgb> pixels;
  int width = 0, height = 0;
  const platform::Rgb& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture Render(const ChartSamples& samples, const ChartStyle& style, const std::string& name) {
  std::string error;
  const std::optional<std::string> bytes = DrawMoonChart(samples, style, ChartFormat::Png, error);
  EXPECT_TRUE(bytes) << error;
  const std::filesystem::path dir = std::filesystem::path(TALVEN_TEST_OUTPUT_DIR) / "chart";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  std::ofstream(path, std::ios::binary) << bytes.value_or("");
  Picture picture;
  EXPECT_TRUE(platform::ReadPngRgb(path, picture.pixels, picture.width, picture.height, error)) << error;
  return picture;
}

// How near the nearest pixel within two of (xPt, yPt) comes to the colour,
// as the largest difference of a channel, 0 to 255.
int NearestColourDistance(const Picture& p, double xPt, double yPt, ChartColour colour) {
  const int cx = static_cast<int>(std::lround(xPt * chartPngPixelsPerPt));
  const int cy = static_cast<int>(std::lround(yPt * chartPngPixelsPerPt));
  int best = 255;
  for (int y = cy - 2; y <= cy + 2; ++y) {
    for (int x = cx - 2; x <= cx + 2; ++x) {
      const platform::Rgb& c = p.At(x, y);
      const int d = std::max({std::abs(c.r - static_cast<int>(colour.r * 255)),
                              std::abs(c.g - static_cast<int>(colour.g * 255)),
                              std::abs(c.b - static_cast<int>(colour.b * 255))});
      best = std::min(best, d);
    }
  }
  return best;
}

TEST(MoonChart, CurvesPassThroughTheirElongationsOnTheSideOfEast) {
  const ChartSamples samples = MadeUpSamples();
  for (const bool eastOnRight : {true, false}) {
    const ChartStyle style = Style(eastOnRight);
    const Picture picture = Render(samples, style, eastOnRight ? "east-right.png" : "east-left.png");
    ASSERT_EQ(picture.width, 794);
    ASSERT_EQ(picture.height, 1123);
    const ChartFrame f = FrameFor(samples, style);
    // Mimas's east elongation at day 0.5 and Dione's west one at day 3.
    const double mimasX = f.X(3), dioneX = f.X(-6);
    EXPECT_EQ(mimasX > f.X(0), eastOnRight);
    EXPECT_LE(NearestColourDistance(picture, mimasX, f.Y(kStart + 0.5), MoonChartColour(kMimas)), 40);
    EXPECT_LE(NearestColourDistance(picture, dioneX, f.Y(kStart + 3), MoonChartColour(kDione)), 40);
    // Where neither curve goes, the page is bare: Mimas's far side at that
    // moment, well outside the band.
    EXPECT_GT(NearestColourDistance(picture, f.X(-3), f.Y(kStart + 0.5), MoonChartColour(kMimas)), 100);
    // Behind the globe the curve is faint: no pixel in its full colour.
    EXPECT_GT(NearestColourDistance(picture, f.X(samples.ringEastRadii[300][kMimas]), f.Y(samples.TimeOf(300)),
                                    MoonChartColour(kMimas)),
              40);
  }
}

TEST(MoonChart, SvgAndPdfComeFromTheSameDrawing) {
  const ChartSamples samples = MadeUpSamples();
  std::string error;
  const std::optional<std::string> svg = DrawMoonChart(samples, Style(true), ChartFormat::Svg, error);
  ASSERT_TRUE(svg) << error;
  EXPECT_NE(svg->find("<svg"), std::string::npos);
  EXPECT_NE(svg->find("</svg>"), std::string::npos);
  EXPECT_NE(svg->find("width=\"595.276pt\""), std::string::npos);
  const std::optional<std::string> pdf = DrawMoonChart(samples, Style(true), ChartFormat::Pdf, error);
  ASSERT_TRUE(pdf) << error;
  EXPECT_EQ(pdf->substr(0, 5), "%PDF-");
  EXPECT_NE(pdf->find("/MediaBox [ 0 0 595.276 841.89 ]"), std::string::npos);
  EXPECT_NE(pdf->rfind("%%EOF"), std::string::npos);
}

}  // namespace
}  // namespace talven
