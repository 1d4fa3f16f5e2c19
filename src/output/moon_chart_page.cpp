#include "output/moon_chart_page.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "ephemeris/calendar.h"
#include "output/cairo_library.h"

namespace talven {

namespace {

struct MoonLine {
  ChartColour colour;
  double widthPt;
  std::vector<double> dashPt;  // empty: solid
};

// Colours that stay apart on screen and in print, and a line of its own
// for each moon, so that a grey print still tells them apart.
const std::array<MoonLine, preciseMoonCount> kMoonLines = {{
    {{0.12, 0.47, 0.71}, 1.0, {}},                  // Mimas
    {{1.00, 0.50, 0.05}, 1.0, {4, 1.5}},            // Enceladus
    {{0.17, 0.63, 0.17}, 1.1, {}},                  // Tethys
    {{0.84, 0.15, 0.16}, 1.1, {6, 1.5, 1.5, 1.5}},  // Dione
    {{0.58, 0.40, 0.74}, 1.2, {}},                  // Rhea
    {{0.20, 0.20, 0.20}, 1.8, {}},                  // Titan
    {{0.89, 0.47, 0.76}, 1.0, {2, 1.5}},            // Hyperion
    {{0.09, 0.75, 0.81}, 1.4, {7, 3}},              // Iapetus
}};

constexpr int kIapetus = 7;
constexpr double kTitleSizePt = 11;
constexpr double kLabelSizePt = 6.5;
// Names along the curves, this many days apart.
constexpr double kLabelEveryDays = 4;

constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Text(const CairoFunctions& cairo, cairo_t* cr, double x, double y, std::string_view text, double align) {
  const std::string s(text);
  cairo_text_extents_t extents;
  cairo.text_extents(cr, s.c_str(), &extents);
  cairo.move_to(cr, x - align * extents.x_advance, y);
  cairo.show_text(cr, s.c_str());
}

void SetLine(const CairoFunctions& cairo, cairo_t* cr, const MoonLine& line, double alpha) {
  cairo.set_source_rgba(cr, line.colour.r, line.colour.g, line.colour.b, alpha);
  cairo.set_line_width(cr, line.widthPt);
  cairo.set_dash(cr, line.dashPt.data(), static_cast<int>(line.dashPt.size()), 0);
}

void DrawBand(const CairoFunctions& cairo, cairo_t* cr, const ChartFrame& f) {
  const double height = f.bottom - f.top;
  const double ringLeft = std::min(f.X(-ringOuterRadii), f.X(ringOuterRadii));
  cairo.set_source_rgb(cr, 0.90, 0.90, 0.93);
  cairo.rectangle(cr, ringLeft, f.top, std::fabs(f.X(ringOuterRadii) - f.X(-ringOuterRadii)), height);
  cairo.fill(cr);
  const double globeLeft = std::min(f.X(-1), f.X(1));
  cairo.set_source_rgb(cr, 0.96, 0.87, 0.66);
  cairo.rectangle(cr, globeLeft, f.top, std::fabs(f.X(1) - f.X(-1)), height);
  cairo.fill(cr);
}

// A row per day: the 0 h UT line with ticks at both sides and the date in
// the margin.
void DrawDays(const CairoFunctions& cairo, cairo_t* cr, const ChartFrame& f) {
  cairo.set_font_size(cr, kLabelSizePt);
  const double firstMidnight = std::floor(f.firstJulianDateUt - 0.5) + 0.5;
  for (double midnight = firstMidnight; midnight <= f.lastJulianDateUt; midnight += 1) {
    if (midnight >= f.firstJulianDateUt) {
      const double y = f.Y(midnight);
      cairo.set_source_rgb(cr, 0.82, 0.82, 0.82);
      cairo.set_line_width(cr, 0.4);
      cairo.move_to(cr, f.left, y);
      cairo.line_to(cr, f.right, y);
      cairo.stroke(cr);
      cairo.set_source_rgb(cr, 0, 0, 0);
      cairo.set_line_width(cr, 0.8);
      for (const auto& [from, to] : {std::pair{f.left - 4, f.left + 4}, std::pair{f.right - 4, f.right + 4}}) {
        cairo.move_to(cr, from, y);
        cairo.line_to(cr, to, y);
      }
      cairo.stroke(cr);
    }
    // The date in the middle of its row, when the row is on the page.
    const double rowTop = std::max(midnight, f.firstJulianDateUt);
    const double rowBottom = std::min(midnight + 1, f.lastJulianDateUt);
    if (rowBottom - rowTop < 0.3) continue;
    const CalendarMinute date = NearestGregorianMinute(midnight);
    const std::string label =
        std::string(kMonthNames[static_cast<std::size_t>(date.month - 1)]) + " " + std::to_string(date.day);
    cairo.set_source_rgb(cr, 0, 0, 0);
    Text(cairo, cr, f.left - 7, 0.5 * (f.Y(rowTop) + f.Y(rowBottom)) + 2.3, label, 1);
  }
}

void DrawCurves(const CairoFunctions& cairo, cairo_t* cr, const ChartSamples& samples, const ChartFrame& f) {
  const std::size_t count = samples.ringEastRadii.size();
  cairo.save(cr);
  cairo.rectangle(cr, f.left, f.top, f.right - f.left, f.bottom - f.top);
  cairo.clip(cr);
  cairo.set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int moon = 0; moon < preciseMoonCount; ++moon) {
    if (!samples.moons[moon]) continue;
    const MoonLine& line = kMoonLines[moon];
    // Runs of the same sight as one path each: in the open in the moon's
    // line, behind the globe faint and dotted, in the shadow grey.
    std::size_t start = 0;
    while (start + 1 < count) {
      const MoonSight sight = samples.sight[start][moon];
      std::size_t end = start + 1;
      while (end + 1 < count && samples.sight[end][moon] == sight) ++end;
      cairo.move_to(cr, f.X(samples.ringEastRadii[start][moon]), f.Y(samples.TimeOf(start)));
      for (std::size_t k = start + 1; k <= end; ++k) {
        cairo.line_to(cr, f.X(samples.ringEastRadii[k][moon]), f.Y(samples.TimeOf(k)));
      }
      if (sight == MoonSight::Clear) {
        SetLine(cairo, cr, line, 1);
      } else if (sight == MoonSight::Behind) {
        const double dots[] = {1, 2};
        cairo.set_source_rgba(cr, line.colour.r, line.colour.g, line.colour.b, 0.45);
        cairo.set_line_width(cr, 0.7);
        cairo.set_dash(cr, dots, 2, 0);
      } else {
        const double dots[] = {1, 1.5};
        cairo.set_source_rgb(cr, 0.35, 0.35, 0.35);
        cairo.set_line_width(cr, 0.9);
        cairo.set_dash(cr, dots, 2, 0);
      }
      cairo.stroke(cr);
      // An eclipse is marked where it begins and ends with a black dot.
      if (sight == MoonSight::Eclipsed) {
        cairo.set_source_rgb(cr, 0, 0, 0);
        for (std::size_t k : {start, end}) {
          cairo.new_sub_path(cr);
          cairo.arc(cr, f.X(samples.ringEastRadii[k][moon]), f.Y(samples.TimeOf(k)), 1.6, 0, 2 * std::numbers::pi);
        }
        cairo.fill(cr);
      }
      start = end;
    }
  }
  cairo.restore(cr);
}

// Where a curve leaves the page at a side (Iapetus does for days, wider
// than the scale the other moons set), a triangle in the moon's colour
// just outside the frame points the way it went, and another marks where
// it comes back; a curve that starts beyond a side is marked at the top.
// True when any mark was drawn.
bool DrawEdgeMarks(const CairoFunctions& cairo, cairo_t* cr, const ChartSamples& samples, const ChartFrame& f) {
  // Small enough for the right margin, clear of the dates in the left one.
  constexpr double kMarkLengthPt = 5;
  // Half the triangle's base, along the side.
  constexpr double kMarkHalfWidthPt = 2.5;
  const std::size_t count = samples.ringEastRadii.size();
  bool marked = false;
  const auto mark = [&](int moon, double edge, double y) {
    const double outward = edge == f.left ? -1 : 1;
    const ChartColour c = kMoonLines[moon].colour;
    cairo.set_source_rgb(cr, c.r, c.g, c.b);
    cairo.move_to(cr, edge + outward * (kMarkLengthPt + 0.5), y);
    cairo.line_to(cr, edge + outward * 0.5, y - kMarkHalfWidthPt);
    cairo.line_to(cr, edge + outward * 0.5, y + kMarkHalfWidthPt);
    cairo.fill(cr);  // which closes the triangle
    marked = true;
  };
  for (int moon = 0; moon < preciseMoonCount; ++moon) {
    if (!samples.moons[moon] || count == 0) continue;
    for (const double edge : {f.left, f.right}) {
      const auto beyond = [&](double x) { return edge == f.left ? x < edge : x > edge; };
      double x0 = f.X(samples.ringEastRadii[0][moon]);
      if (beyond(x0)) mark(moon, edge, f.Y(samples.TimeOf(0)));
      for (std::size_t k = 1; k < count; ++k) {
        const double x1 = f.X(samples.ringEastRadii[k][moon]);
        if (beyond(x0) != beyond(x1)) {
          const double y0 = f.Y(samples.TimeOf(k - 1));
          const double y1 = f.Y(samples.TimeOf(k));
          mark(moon, edge, y0 + (edge - x0) / (x1 - x0) * (y1 - y0));
        }
        x0 = x1;
      }
    }
  }
  return marked;
}

// Each curve's name beside it every few days, on a white patch so that it
// reads over the other curves.
void DrawCurveLabels(const CairoFunctions& cairo, cairo_t* cr, const ChartSamples& samples, const ChartFrame& f, const ChartStyle& style) {
  cairo.set_font_size(cr, kLabelSizePt);
  const std::size_t count = samples.ringEastRadii.size();
  const auto every = static_cast<std::size_t>(std::max(1.0, std::round(kLabelEveryDays / samples.stepDays)));
  for (int moon = 0; moon < preciseMoonCount; ++moon) {
    if (!samples.moons[moon]) continue;
    const std::string name(style.names[moon]);
    // Staggered by moon, so that labels of neighbouring curves do not
    // fall on one line.
    for (std::size_t k = static_cast<std::size_t>(moon) * every / preciseMoonCount; k < count; k += every) {
      const double x = f.X(samples.ringEastRadii[k][moon]);
      if (x < f.left || x > f.right) continue;
      const double y = f.Y(samples.TimeOf(k));
      cairo_text_extents_t extents;
      cairo.text_extents(cr, name.c_str(), &extents);
      const double lx = std::min(x + 3, f.right - extents.x_advance - 1);
      cairo.set_source_rgba(cr, 1, 1, 1, 0.85);
      cairo.rectangle(cr, lx - 1, y - kLabelSizePt + 1, extents.x_advance + 2, kLabelSizePt + 1);
      cairo.fill(cr);
      const ChartColour c = kMoonLines[moon].colour;
      cairo.set_source_rgb(cr, c.r, c.g, c.b);
      Text(cairo, cr, lx, y, name, 0);
    }
  }
}

void DrawHeading(const CairoFunctions& cairo, cairo_t* cr, const ChartSamples& samples, const ChartFrame& f, const ChartStyle& style,
                 bool edgesMarked) {
  cairo.set_source_rgb(cr, 0, 0, 0);
  cairo.set_font_size(cr, kTitleSizePt);
  const std::string title = "Saturn's moons, " + MinuteText(samples.firstJulianDateUt) + " to " +
                            MinuteText(samples.lastJulianDateUt) + " UT";
  Text(cairo, cr, 0.5 * (f.left + f.right), 26, title, 0.5);
  cairo.set_font_size(cr, kLabelSizePt + 1);
  Text(cairo, cr, f.left, f.top - 6, style.eastOnRight ? "West" : "East", 0);
  Text(cairo, cr, f.right, f.top - 6, style.eastOnRight ? "East" : "West", 1);
  // The legend: each moon's line and name.
  std::vector<int> shown;
  for (int moon = 0; moon < preciseMoonCount; ++moon) {
    if (samples.moons[moon]) shown.push_back(moon);
  }
  const double slot = (f.right - f.left) / std::max<double>(1, static_cast<double>(shown.size()));
  cairo.set_font_size(cr, kLabelSizePt + 0.5);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const double x = f.left + slot * static_cast<double>(i);
    SetLine(cairo, cr, kMoonLines[shown[i]], 1);
    cairo.move_to(cr, x, 40);
    cairo.line_to(cr, x + 18, 40);
    cairo.stroke(cr);
    cairo.set_source_rgb(cr, 0, 0, 0);
    Text(cairo, cr, x + 21, 42.3, style.names[shown[i]], 0);
  }
  cairo.set_font_size(cr, kLabelSizePt);
  const std::string note = "Offsets along the rings in Saturn radii (" + std::to_string(static_cast<int>(
                               std::round(f.halfRangeRadii))) +
                           " at the edges). Dotted faint: behind the globe; grey with dots: in Saturn's shadow. "
                           "Band: globe and rings.";
  Text(cairo, cr, 0.5 * (f.left + f.right), chartPageHeightPt - 14, note, 0.5);
  if (edgesMarked) {
    Text(cairo, cr, 0.5 * (f.left + f.right), chartPageHeightPt - 6,
         "A triangle at a side: a curve leaves the page there, or comes back.", 0.5);
  }
}

void DrawPage(const CairoFunctions& cairo, cairo_t* cr, const ChartSamples& samples, const ChartStyle& style) {
  const ChartFrame f = FrameFor(samples, style);
  cairo.set_source_rgb(cr, 1, 1, 1);
  cairo.paint(cr);
  cairo.select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  DrawBand(cairo, cr, f);
  DrawDays(cairo, cr, f);
  DrawCurves(cairo, cr, samples, f);
  DrawCurveLabels(cairo, cr, samples, f, style);
  cairo.set_dash(cr, nullptr, 0, 0);
  const bool edgesMarked = DrawEdgeMarks(cairo, cr, samples, f);
  cairo.set_source_rgb(cr, 0, 0, 0);
  cairo.set_line_width(cr, 0.6);
  cairo.rectangle(cr, f.left, f.top, f.right - f.left, f.bottom - f.top);
  cairo.stroke(cr);
  DrawHeading(cairo, cr, samples, f, style, edgesMarked);
}

// cairo's complaint, or "" when the surface and the drawing are sound.
std::string Problem(const CairoFunctions& cairo, cairo_t* cr, cairo_surface_t* surface) {
  cairo_status_t status = cr != nullptr ? cairo.status(cr) : CAIRO_STATUS_SUCCESS;
  if (status == CAIRO_STATUS_SUCCESS) status = cairo.surface_status(surface);
  return status == CAIRO_STATUS_SUCCESS ? "" : cairo.status_to_string(status);
}

}  // namespace

double ChartFrame::X(double ringEastRadii) const {
  const double centre = 0.5 * (left + right);
  const double scale = 0.5 * (right - left) / halfRangeRadii;
  return centre + (eastOnRight ? 1 : -1) * ringEastRadii * scale;
}

double ChartFrame::Y(double julianDateUt) const {
  const double span = lastJulianDateUt - firstJulianDateUt;
  return top + (span > 0 ? (julianDateUt - firstJulianDateUt) / span : 0) * (bottom - top);
}

ChartFrame FrameFor(const ChartSamples& samples, const ChartStyle& style) {
  ChartFrame f;
  f.left = 48;
  f.right = chartPageWidthPt - 18;
  f.top = 58;
  f.bottom = chartPageHeightPt - 26;
  f.firstJulianDateUt = samples.firstJulianDateUt;
  f.lastJulianDateUt = samples.lastJulianDateUt;
  f.eastOnRight = style.eastOnRight;
  // The widest of the moons shown sets the scale, but Iapetus, ten times
  // wider than the inner moons, only when it is alone: it runs off the
  // edges rather than squeezing the others into the band.
  bool others = false;
  for (int moon = 0; moon < preciseMoonCount; ++moon) others = others || (moon != kIapetus && samples.moons[moon]);
  double widest = ringOuterRadii;
  for (const auto& offsets : samples.ringEastRadii) {
    for (int moon = 0; moon < preciseMoonCount; ++moon) {
      if (samples.moons[moon] && (moon != kIapetus || !others)) widest = std::max(widest, std::fabs(offsets[moon]));
    }
  }
  f.halfRangeRadii = 1.04 * widest;
  return f;
}

ChartColour MoonChartColour(int moon) { return kMoonLines[static_cast<std::size_t>(moon)].colour; }

namespace {

std::optional<std::string> DrawWith(const CairoFunctions& cairo, const ChartSamples& samples, const ChartStyle& style,
                                    ChartFormat format, std::string& error) {
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  if (format == ChartFormat::Png) {
    surface = cairo.image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(chartPageWidthPt * chartPngPixelsPerPt)),
                                         static_cast<int>(std::lround(chartPageHeightPt * chartPngPixelsPerPt)));
  } else if (format == ChartFormat::Svg) {
    surface = cairo.svg_surface_create_for_stream(AppendBytes, &bytes, chartPageWidthPt, chartPageHeightPt);
  } else {
    surface = cairo.pdf_surface_create_for_stream(AppendBytes, &bytes, chartPageWidthPt, chartPageHeightPt);
  }
  std::unique_ptr<cairo_surface_t, decltype(cairo.surface_destroy)> owned(surface, cairo.surface_destroy);
  if (std::string problem = Problem(cairo, nullptr, surface); !problem.empty()) {
    error = "the chart cannot be drawn: " + problem;
    return std::nullopt;
  }
  cairo_t* cr = cairo.create(surface);
  if (format == ChartFormat::Png) cairo.scale(cr, chartPngPixelsPerPt, chartPngPixelsPerPt);
  DrawPage(cairo, cr, samples, style);
  cairo.show_page(cr);
  std::string problem = Problem(cairo, cr, surface);
  cairo.destroy(cr);
  if (problem.empty() && format == ChartFormat::Png) {
    const cairo_status_t status = cairo.surface_write_to_png_stream(surface, AppendBytes, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) problem = cairo.status_to_string(status);
  }
  // Finishing writes the rest of an SVG or PDF into the bytes.
  cairo.surface_finish(surface);
  if (problem.empty()) problem = Problem(cairo, nullptr, surface);
  if (!problem.empty()) {
    error = "the chart cannot be drawn: " + problem;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<std::string> DrawMoonChart(const ChartSamples& samples, const ChartStyle& style, ChartFormat format,
                                         std::string& error) {
  // cairo is loaded by the chart alone (cairo_library.h).
  std::string loadError;
  const std::unique_ptr<CairoLibrary> library = LoadCairoLibrary(loadError);
  if (!library) {
    error = "the chart cannot be drawn: " + loadError;
    return std::nullopt;
  }
  std::optional<std::string> bytes = DrawWith(library->functions, samples, style, format, error);
  // What cairo and fontconfig keep for the life of the process (font caches,
  // the configuration) is freed once the chart is drawn, so that a process
  // that drew one ends with nothing of them left for a leak checker to
  // report; cairo's caches first, as they hold fontconfig's patterns.
  library->functions.debug_reset_static_data();
  if (library->fontconfigFini != nullptr) library->fontconfigFini();
  return bytes;
}

}  // namespace talven
