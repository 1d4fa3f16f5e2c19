// The chart's drawing, from samples made up for the test: a curve must pass
// through the pixels of its elongation, on the side the orientation puts
// east, and the SVG and PDF hold the same drawing as the PNG.
#include "output/moon_chart_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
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

std::filesystem::path OutputPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(TALVEN_TEST_OUTPUT_DIR) / "chart";
  std::filesystem::create_directories(dir);
  return dir / name;
}

Picture ReadPicture(const std::filesystem::path& path) {
  Picture picture;
  std::string error;
  EXPECT_TRUE(platform::ReadPngRgb(path.string(), picture.pixels, picture.width, picture.height, error)) << error;
  return picture;
}

// The chart drawn into a file of the format, its bytes kept.
std::string Draw(const ChartSamples& samples, const ChartStyle& style, ChartFormat format, const std::string& name) {
  std::string error;
  const std::optional<std::string> bytes = DrawMoonChart(samples, style, format, error);
  EXPECT_TRUE(bytes) << error;
  std::ofstream(OutputPath(name), std::ios::binary) << bytes.value_or("");
  return bytes.value_or("");
}

Picture Render(const ChartSamples& samples, const ChartStyle& style, const std::string& name) {
  Draw(samples, style, ChartFormat::Png, name);
  return ReadPicture(OutputPath(name));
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

// Iapetus beside Mimas runs off the page, whose scale Mimas sets: each place
// it leaves a side or comes back, and the top where it starts beyond one,
// has a mark in its colour just outside the frame, and nowhere else.
TEST(MoonChart, WhereACurveLeavesThePageItIsMarked) {
  constexpr int kIapetus = 7;
  ChartSamples samples = MadeUpSamples();
  samples.moons[kDione] = false;
  samples.moons[kIapetus] = true;
  // 20 radii either side, a period of 4 days, east greatest at day 0.
  for (std::size_t k = 0; k < samples.ringEastRadii.size(); ++k) {
    samples.ringEastRadii[k][kIapetus] = 20 * std::cos(std::numbers::pi / 2 * static_cast<double>(k) * samples.stepDays);
  }
  for (const bool eastOnRight : {true, false}) {
    const ChartStyle style = Style(eastOnRight);
    const Picture picture = Render(samples, style, eastOnRight ? "edges-east-right.png" : "edges-east-left.png");
    const ChartFrame f = FrameFor(samples, style);
    ASSERT_LT(f.halfRangeRadii, 4);  // Mimas's scale
    const double east = eastOnRight ? f.right : f.left;
    const double west = eastOnRight ? f.left : f.right;
    const auto outside = [&](double edge) { return edge + (edge == f.left ? -3 : 3); };
    // Where 20 cos(pi t / 2) crosses the edges' +-halfRangeRadii.
    const double backEast = 2 / std::numbers::pi * std::acos(f.halfRangeRadii / 20);
    const double offWest = 2 / std::numbers::pi * std::acos(-f.halfRangeRadii / 20);
    const struct {
      double edge;
      double days;
    } marks[] = {{east, 0}, {east, backEast}, {west, offWest}, {west, 4 - offWest}, {east, 4 - backEast}};
    for (const auto& m : marks) {
      EXPECT_LE(NearestColourDistance(picture, outside(m.edge), f.Y(kStart + m.days), MoonChartColour(kIapetus)), 40)
          << "day " << m.days << (eastOnRight ? " east right" : " east left");
    }
    // Nothing at the sides between the crossings (half days, away from the
    // ticks of midnight).
    for (const double edge : {east, west}) {
      for (const double days : {0.5, 1.5, 2.5, 3.5}) {
        EXPECT_GT(NearestColourDistance(picture, outside(edge), f.Y(kStart + days), MoonChartColour(kIapetus)), 100)
            << "day " << days;
      }
    }
  }
  // A chart whose curves all stay on the page has no marks.
  const ChartSamples inside = MadeUpSamples();
  const Picture plain = Render(inside, Style(true), "edges-none.png");
  const ChartFrame f = FrameFor(inside, Style(true));
  for (int y = static_cast<int>(f.top * chartPngPixelsPerPt); y < static_cast<int>(f.bottom * chartPngPixelsPerPt); ++y) {
    for (const double edge : {f.left - 3, f.right + 3}) {
      const platform::Rgb& c = plain.At(static_cast<int>(std::lround(edge * chartPngPixelsPerPt)), y);
      ASSERT_TRUE(c.r == c.g && c.g == c.b) << "a coloured mark at y " << y;
    }
  }
}

// Pixels darker than the page's white.
int InkedPixels(const Picture& p) {
  int inked = 0;
  for (const platform::Rgb& c : p.pixels) inked += std::min({c.r, c.g, c.b}) < 200 ? 1 : 0;
  return inked;
}

// The PDF as poppler renders it at the PNG's 96 dots an inch holds the
// same drawing: about as much ink, and both curves through their
// elongations.
TEST(MoonChart, ThePdfShowsTheDrawingOfThePng) {
  const ChartSamples samples = MadeUpSamples();
  const ChartStyle style = Style(true);
  const Picture png = Render(samples, style, "same.png");
  Draw(samples, style, ChartFormat::Pdf, "same.pdf");
  const std::filesystem::path rendered = OutputPath("same-pdf");
  std::filesystem::remove(rendered.string() + ".png");
  const std::string command = "pdftoppm -png -r 96 -singlefile '" + OutputPath("same.pdf").string() + "' '" +
                              rendered.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << " (pdftoppm is in poppler-utils)";
  const Picture pdf = ReadPicture(rendered.string() + ".png");
  ASSERT_EQ(pdf.width, png.width);
  ASSERT_EQ(pdf.height, png.height);
  EXPECT_NEAR(InkedPixels(pdf), InkedPixels(png), InkedPixels(png) / 5) << "inked pixels";
  EXPECT_GT(InkedPixels(png), png.width * png.height / 50);
  const ChartFrame f = FrameFor(samples, style);
  EXPECT_LE(NearestColourDistance(pdf, f.X(3), f.Y(kStart + 0.5), MoonChartColour(kMimas)), 40);
  EXPECT_LE(NearestColourDistance(pdf, f.X(-6), f.Y(kStart + 3), MoonChartColour(kDione)), 40);
}

struct SvgPoint {
  double x, y;
};

// The vertices of the SVG's paths stroked in the colour at full opacity, as
// cairo writes them ("stroke:rgb(12%,47%,71%);stroke-opacity:1;" and
// d="M x y L x y ..."), in points from the page's top left.
std::vector<SvgPoint> StrokedVertices(const std::string& svg, ChartColour colour) {
  const auto percent = [](double c) { return std::to_string(static_cast<int>(std::lround(c * 100))) + "%"; };
  const std::string stroke = "stroke:rgb(" + percent(colour.r) + "," + percent(colour.g) + "," + percent(colour.b) +
                             ");stroke-opacity:1;";
  std::vector<SvgPoint> points;
  for (std::size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) {
    const std::string element = svg.substr(at, svg.find('>', at) - at);
    const std::size_t d = element.find(" d=\"");
    if (element.find(stroke) == std::string::npos || d == std::string::npos) continue;
    std::istringstream data(element.substr(d + 4, element.find('"', d + 4) - d - 4));
    std::string command;
    SvgPoint p{};
    while (data >> command >> p.x >> p.y) {
      EXPECT_TRUE(command == "M" || command == "L") << command;
      points.push_back(p);
    }
  }
  return points;
}

// The SVG holds each moon's curve, from the top of the plot to its bottom,
// through its elongations east and west.
TEST(MoonChart, TheSvgHoldsTheCurves) {
  const ChartSamples samples = MadeUpSamples();
  const ChartStyle style = Style(true);
  const std::string svg = Draw(samples, style, ChartFormat::Svg, "curves.svg");
  EXPECT_NE(svg.find("width=\"595.276pt\""), std::string::npos);
  EXPECT_EQ(svg.find("transform="), std::string::npos) << "vertices would not be in page points";
  const ChartFrame f = FrameFor(samples, style);
  const struct {
    int moon;
    double swingRadii;
  } curves[] = {{kMimas, 3}, {kDione, 6}};
  for (const auto& curve : curves) {
    SCOPED_TRACE(style.names[curve.moon]);
    std::vector<SvgPoint> points = StrokedVertices(svg, MoonChartColour(curve.moon));
    // The legend's stroke above the plot is in the moon's line too.
    std::erase_if(points, [&f](const SvgPoint& p) { return p.y < f.top - 1; });
    ASSERT_GT(points.size(), 100u);
    double left = f.right, right = f.left, top = f.bottom, bottom = f.top;
    for (const SvgPoint& p : points) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    EXPECT_NEAR(left, f.X(-curve.swingRadii), 0.5);
    EXPECT_NEAR(right, f.X(curve.swingRadii), 0.5);
    EXPECT_NEAR(top, f.top, 0.5);
    EXPECT_NEAR(bottom, f.bottom, 0.5);
  }
  const std::string pdf = Draw(samples, style, ChartFormat::Pdf, "curves.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 595.276 841.89 ]"), std::string::npos);
}

}  // namespace
}  // namespace talven
