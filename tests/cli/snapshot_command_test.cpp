#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/data_table.h"
#include "display/observation_screen.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/saturn_ephemeris.h"
#include "ephemeris/sky_model.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "cli/commands.h"
#include "shell/moment.h"
#include "model/program_state.h"
#include "shell/shell_test_support.h"

namespace talven {
namespace {

namespace fs = std::filesystem;

struct CommandRun {
  int code;
  std::string out;
  std::string err;
};

CommandRun Snapshot(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunSnapshotCommand(args, out, err);
  return {code, out.str(), err.str()};
}

CommandRun Table(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunTableCommand(args, out, err);
  return {code, out.str(), err.str()};
}

// The picture as RGB, decoded; empty when it is no PNG.
std::vector<png_byte> DecodePng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (image.width != platform::kSurfaceWidth || image.height != platform::kSurfaceHeight ||
      !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  return pixels;
}

// Pixels of the decoded picture whose colour is not the palette colour of
// the same pixel on the screen.
int MismatchedPixels(const std::vector<png_byte>& rgb, const platform::Surface& expected) {
  int mismatches = 0;
  for (int y = 0; y < platform::kSurfaceHeight; ++y) {
    for (int x = 0; x < platform::kSurfaceWidth; ++x) {
      const platform::Rgb colour = platform::kPalette[expected.At(x, y)];
      const std::size_t at = (static_cast<std::size_t>(y) * platform::kSurfaceWidth + x) * 3;
      if (rgb[at] != colour.r || rgb[at + 1] != colour.g || rgb[at + 2] != colour.b) ++mismatches;
    }
  }
  return mismatches;
}

struct Expected {
  float offsetHours = 0;
  float zoomLevel = 5;
  bool orbits = false;
  float identified = 5;
  bool table = false;
};

// The screen the program itself shows in its first second for the moment
// 1 January 2003, 00:00 UT (its first drawing, then the identified moon's
// first blink phase), built here from the same operations.
platform::Screen ProgramScreen(const Expected& e, ProgramState& state) {
  FillProgramState(state);
  state.clock.hoursToUniversal = e.offsetHours;
  SetUniversalMoment(state.clock, UniversalMoment{2003, 1, 1, 0, 0});
  ComputeSky(state, SkyModel::Classic);
  state.view.zoomLevel = e.zoomLevel;
  if (e.orbits) {
    state.view.orbitsShown = 1;
    state.view.orbitsShownAlt = 0;
  }
  state.view.identifiedSatellite = e.identified;
  platform::Screen screen;
  screen.SetGraphicsMode();
  if (e.table) {
    DrawDataTable(state, screen);
  } else {
    DrawViews(state, screen, Clear::First);
    std::swap(state.view.blinkColour, state.view.blinkAltColour);
    DrawBlinkPhase(state, screen);
  }
  return screen;
}

// The colours of the pixels of a moon's name in the list (row 21 + k,
// columns 5 to 15) of a decoded picture.
std::set<int> NameColours(const std::vector<png_byte>& rgb, int k) {
  std::set<int> colours;
  for (int y = (20 + k) * 16; y < (21 + k) * 16; ++y) {
    for (int x = 4 * 8; x < 15 * 8; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
      for (int c = 0; c < 16; ++c) {
        const platform::Rgb& p = platform::kPalette[static_cast<std::size_t>(c)];
        if (rgb[at] == p.r && rgb[at + 1] == p.g && rgb[at + 2] == p.b) colours.insert(c);
      }
    }
  }
  return colours;
}

struct SnapshotCase {
  const char* name;
  std::vector<std::string> options;
  Expected expected;
  const char* localTimeText;
};

TEST(SnapshotCommand, WritesTheScreenTheProgramDraws) {
  const SnapshotCase cases[] = {
      {"start-up settings", {"--offset", "0"}, {}, "LT:  0: 0: 0   1/ 1/2003"},
      {"every option",
       {"--offset", "1", "--zoom", "1", "--orbits", "--identify", "6"},
       {1, 1, true, 6, false},
       "LT: 23: 0: 0  12/31/2002"},
      {"data page", {"--offset=-3", "--screen", "table"}, {-3, 5, false, 5, true}, "Local Time:   3: 0: 0"},
  };
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test::FreshDirectory(std::string("snapshot-") + c.name);
    std::vector<std::string> args = {"--ut", "2003-01-01 00:00", "-o", (dir / "screen.png").string(), "--text",
                                     (dir / "screen.txt").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CommandRun run = Snapshot(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    ProgramState state;
    const platform::Screen expected = ProgramScreen(c.expected, state);
    const std::vector<png_byte> rgb = DecodePng(dir / "screen.png");
    ASSERT_FALSE(rgb.empty());
    EXPECT_EQ(MismatchedPixels(rgb, expected.Pixels()), 0) << "picture: " << (dir / "screen.png");
    const std::string text = test::ReadFile(dir / "screen.txt");
    EXPECT_EQ(text, expected.TextAsUtf8());
    EXPECT_NE(text.find(c.localTimeText), std::string::npos) << text;
    if (!c.expected.table) {
      // The identified moon's name in its first blink colour, the others white.
      const int identified = static_cast<int>(c.expected.identified);
      EXPECT_EQ(NameColours(rgb, identified), (std::set<int>{0, 7}));
      EXPECT_EQ(NameColours(rgb, identified == 1 ? 2 : 1), (std::set<int>{0, 15}));
    }
  }
}

TEST(SnapshotCommand, BadArgumentsGetOneLineAndWriteNothing) {
  const fs::path dir = test::FreshDirectory("snapshot-bad-arguments");
  const std::string png = (dir / "screen.png").string();
  const std::string txt = (dir / "screen.txt").string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--ut", "2003-01-01 00:00"},
      {"-o"},
      {"-o", png, "--zoom", "9"},
      {"-o", png, "--zoom", "0"},
      {"-o", png, "--zoom", "2.5"},
      {"-o", png, "--zoom"},
      {"-o", png, "--identify", "x"},
      {"-o", png, "--screen", "polar"},
      {"-o", png, "--ut", "2003-02-30 25:00"},
      {"-o", png, "--offset", "ten"},
      {"-o", png, "--text", png},
      {"-o", png, "--text", (dir / "." / "screen.png").string()},
      {"-o", png, "--text", txt, "--orbits", "--orbits"},
      {"-o", png, "--frobnicate"},
      {"-o", png, "stray"},
      {"-o", png, "--palette", "red"},
      {"-o", png, "--palette"},
      // Outputs of their own kind only, never over the configuration file.
      {"-o", (dir / "TALVEN1.CFG").string()},
      {"-o", (dir / "screen.txt").string(), "--text", (dir / "screen.png").string()},
      {"-o", png, "--text", (dir / "TALVEN1.PRF").string()},
      // The precise model reckons in the Gregorian calendar, which has no
      // 29 February 2100; the program's own calendar has one.
      {"-o", png, "--model", "precise", "--ut", "2100-02-29 00:00"},
      {"-o", png, "--ut", "1900-02-29 12:00", "--model", "precise"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const std::string& a : args) joined += " [" + a + "]";
    SCOPED_TRACE(joined);
    const CommandRun run = Snapshot(args);
    EXPECT_EQ(run.code, 2);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("talven snapshot: ", 0), 0u) << run.err;
    EXPECT_TRUE(fs::is_empty(dir));
  }
  // A bare name in the working directory and the full name of the same file.
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const CommandRun sameFile = Snapshot({"-o", "screen.png", "--text", png});
  fs::current_path(before);
  EXPECT_EQ(sameFile.code, 2) << sameFile.err;
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(Snapshot({"-o", "TALVEN1.CFG"}).err, "talven snapshot: -o \"TALVEN1.CFG\" does not end in .png\n");
}

TEST(SnapshotCommand, UnwritableOutputGetsAMessageAndLeavesNoFile) {
  const fs::path dir = test::FreshDirectory("snapshot-unwritable");
  fs::create_directory(dir / "taken.png");  // a directory where the picture should go
  const fs::path missing = dir / "no-such-directory" / "screen.png";
  for (const fs::path& target : {missing, dir / "taken.png"}) {
    SCOPED_TRACE(target);
    const CommandRun run = Snapshot({"--ut", "2003-01-01 00:00", "-o", target.string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(target.string()), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  // Nothing but the directory that was there: no picture, no temporary file.
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir)) entries.push_back(entry.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{"taken.png"});
  EXPECT_TRUE(fs::is_empty(dir / "taken.png"));

  // A text that cannot be written leaves the picture that was there too.
  test::WriteFile(dir / "screen.png", "old picture");
  const CommandRun run = Snapshot({"--ut", "2003-01-01 00:00", "-o", (dir / "screen.png").string(), "--text",
                            (dir / "no-such-directory" / "screen.txt").string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("screen.txt"), std::string::npos) << run.err;
  EXPECT_EQ(test::ReadFile(dir / "screen.png"), "old picture");
  entries.clear();
  for (const auto& entry : fs::directory_iterator(dir)) entries.push_back(entry.path().filename().string());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"screen.png", "taken.png"}));
}

// The palette colour of a pixel of a decoded picture, -1 for none.
int ColourAt(const std::vector<png_byte>& rgb, int x, int y) {
  if (x < 0 || y < 0 || x >= platform::kSurfaceWidth || y >= platform::kSurfaceHeight) return -1;
  const std::size_t at =
      (static_cast<std::size_t>(y) * platform::kSurfaceWidth + static_cast<std::size_t>(x)) * 3;
  for (int c = 0; c < 16; ++c) {
    const platform::Rgb& p = platform::kPalette[static_cast<std::size_t>(c)];
    if (rgb[at] == p.r && rgb[at + 1] == p.g && rgb[at + 2] == p.b) return c;
  }
  return -1;
}

// A precise snapshot of a moment (UT) at a zoom level, a moon identified
// (its marker in the first blink colour), decoded; and the precise model's
// results for the same moment computed apart from it.
struct PreciseShot {
  std::vector<png_byte> rgb;
  PreciseEphemeris sky;
  ProgramState start;  // the catalogue's marker sizes and colours, the profile
  float scale = 0;     // pixels per km

  int identified = 8;

  PreciseShot(const char* name, UniversalMoment when, int zoom, const char* orientation = "inverted",
              int identify = 8)
      : identified(identify) {
    const fs::path dir = test::FreshDirectory(std::string("snapshot-precise-") + name);
    char moment[32];
    std::snprintf(moment, sizeof moment, "%04d-%02d-%02d %02d:%02d", static_cast<int>(when.year),
                  static_cast<int>(when.month), static_cast<int>(when.day), static_cast<int>(when.hour),
                  static_cast<int>(when.minute));
    const CommandRun run = Snapshot({"--ut", moment, "--offset", "0", "--model", "precise", "--orientation",
                                     orientation, "--zoom", std::to_string(zoom), "--identify", std::to_string(identify), "-o",
                                     (dir / "s.png").string()});
    EXPECT_EQ(run.code, 0) << run.err;
    rgb = DecodePng(dir / "s.png");
    FillProgramState(start);
    start.clock.hoursToUniversal = 0;
    SetUniversalMoment(start.clock, when);
    ComputeEphemeris(start);  // the moment's Julian date
    sky = ComputePreciseEphemeris(start.ephemeris.julianDate);
    // The zoom level's moon's orbit fills 3/17 of the screen's width.
    scale = static_cast<float>(3.0 * 639 / (start.catalogue[zoom].orbitRadiusKm * 17.0));
  }

  // Where an offset on the sky (J2000 east and north, Saturn's radii) lies
  // in the inverting telescope's Earth view: turned by the pole's position
  // angle so that the rings' major axis runs across, north downward, the
  // minor offset rounded down in pixels, about the view's centre.
  std::pair<float, float> Place(double eastRadii, double northRadii) const {
    const double p = sky.poleAngleDeg * 3.14159265358979323846 / 180;
    const double km = saturnEquatorialRadiusKm * scale;
    const double major = (eastRadii * std::cos(p) - northRadii * std::sin(p)) * km;
    const double minor = (eastRadii * std::sin(p) + northRadii * std::cos(p)) * km;
    return {static_cast<float>(319.5 + major), static_cast<float>(std::floor(minor) + 119.75)};
  }
  int MarkerColour(int index) const {
    return index == identified ? AsIndex(start.view.blinkAltColour) : AsIndex(start.catalogue[index].markerColour);
  }
  std::pair<float, float> MoonPlace(int index) const {
    const PreciseMoon& m = sky.moons[static_cast<std::size_t>(index - 1)];
    return Place(m.eastRadii, m.northRadii);
  }
  // The pixel of a marker drawn at (x, y) that its outline surely sets: the
  // centre for a dot, the right-hand end for a ring of radius 1.
  int MarkerPixel(int index, std::pair<float, float> at) const {
    const float right = start.catalogue[index].markerRadius;
    return ColourAt(rgb, static_cast<int>(std::nearbyint(at.first + right)),
                    static_cast<int>(std::nearbyint(at.second)));
  }
};

TEST(SnapshotCommand, PreciseMarkersLieWhereTheModelsOffsetsPutThem) {
  // 15 January 2027: Mimas in front of the globe, the other moons clear of
  // it; Hyperion and Iapetus beyond the screen's edge at zoom 5, inside it
  // at zoom 6, where Mimas and Enceladus lie too near the globe's outline
  // to tell.
  struct Case {
    const char* orientation;
    int zoom;
    bool turned;  // direct: half a turn about the view's centre
  };
  for (const Case& c : {Case{"inverted", 5, false}, Case{"inverted", 6, false}, Case{"direct", 5, true}}) {
    SCOPED_TRACE(std::string(c.orientation) + " zoom " + std::to_string(c.zoom));
    const PreciseShot shot(c.orientation, {2027, 1, 15, 0, 0}, c.zoom, c.orientation);
    ASSERT_FALSE(shot.rgb.empty());
    int seen = 0;
    for (int i = 1; i <= satelliteCount; ++i) {
      SCOPED_TRACE(i);
      ASSERT_FALSE(shot.sky.moons[static_cast<std::size_t>(i - 1)].occulted);
      std::pair<float, float> at = shot.MoonPlace(i);
      if (at.first < 2 || at.first > 637 || at.second < 2 || at.second > 236) continue;
      // The globe is drawn 60330 km in radius; a moon beside it but within
      // a few pixels of its outline is lost in the outline or the repaint.
      const double fromCentre = std::hypot(at.first - 319.5, at.second - 119.75);
      const double globe = 60330 * shot.scale;
      if (fromCentre > globe - 2 && fromCentre < globe + 3) continue;
      if (c.turned) at = {2 * 319.5f - at.first, 2 * 119.75f - at.second};
      EXPECT_EQ(shot.MarkerPixel(i, at), shot.MarkerColour(i));
      // Two pixels off along the major axis nothing of the marker shows.
      EXPECT_NE(shot.MarkerPixel(i, {at.first + 3, at.second}), shot.MarkerColour(i));
      ++seen;
    }
    EXPECT_EQ(seen, 6);
  }
}

TEST(SnapshotCommand, PreciseMoonsInFrontOfBehindAndInTheShadowOfTheGlobe) {
  constexpr int kWhite = 15, kLightGrey = 7, kDarkGrey = 8, kBlack = 0;
  // The moments tools/find_precise_moments.cpp finds.
  // 13 April 2025, 16:17 UT: Titan crosses the northern half of the disc,
  // its shadow falls near the equator, to the west.
  {
    const PreciseShot shot("transit", {2025, 4, 13, 16, 17}, 1);
    ASSERT_FALSE(shot.rgb.empty());
    const PreciseMoon& titan = shot.sky.moons[5];
    ASSERT_TRUE(titan.transiting && titan.shadowOnGlobe);
    const auto at = shot.MoonPlace(6);
    const auto shadow = shot.Place(titan.shadowEastRadii, titan.shadowNorthRadii);
    EXPECT_EQ(shot.MarkerPixel(6, at), kWhite);
    // The shadow a black ring of Titan's marker size; inside and beyond it
    // the globe.
    EXPECT_EQ(shot.MarkerPixel(6, shadow), kBlack);
    EXPECT_EQ(shot.MarkerPixel(6, {shadow.first - 2, shadow.second}), kBlack);
    EXPECT_EQ(shot.MarkerPixel(6, {shadow.first - 1, shadow.second}), kLightGrey);
    EXPECT_EQ(shot.MarkerPixel(6, {shadow.first + 2, shadow.second}), kLightGrey);
  }
  // 23 July 2007, 16:30 UT: Iapetus, out of the ring plane, behind the
  // globe's northern half, which the view does not paint over after the
  // markers (the rings' near side crosses it): the disc is whole there.
  // Mimas identified, so that no blink could show it either.
  {
    const PreciseShot shot("occultation", {2007, 7, 23, 16, 30}, 1, "inverted", 1);
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_TRUE(shot.sky.moons[7].occulted);
    const auto at = shot.MoonPlace(8);
    ASSERT_GT(at.second, 119.75f + 10);
    EXPECT_EQ(shot.MarkerPixel(8, at), kLightGrey);
  }
  // 12 October 2024, 5:51 UT: Rhea in Saturn's shadow beyond the globe's
  // eastern limb, a dark grey marker; out of it by 6:30.
  {
    const PreciseShot shot("eclipse", {2024, 10, 12, 5, 51}, 1);
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_TRUE(shot.sky.moons[4].eclipsed && !shot.sky.moons[4].occulted);
    const auto at = shot.MoonPlace(5);
    EXPECT_EQ(shot.MarkerPixel(5, at), kDarkGrey);
    const PreciseShot later("eclipse-over", {2024, 10, 12, 6, 30}, 1);
    ASSERT_FALSE(later.sky.moons[4].eclipsed);
    EXPECT_EQ(later.MarkerPixel(5, later.MoonPlace(5)), kWhite);
  }
}

TEST(SnapshotCommand, PreciseMoonBeyondThePolarBoxIsNotDrawnOutsideIt) {
  // 16 January 2026, 12:00 UT: Hyperion, near the far end of its eccentric
  // orbit and near the rings' major axis, stands beyond the polar box's
  // right edge at zoom 7, where its mean orbit is the circle that fits the
  // box. Identified, so that the blink would draw it too.
  constexpr int kWhite = 15, kBlack = 0;
  const PreciseShot shot("beyond-polar-box", {2026, 1, 16, 12, 0}, 7, "inverted", 7);
  ASSERT_FALSE(shot.rgb.empty());
  const PreciseMoon& hyperion = shot.sky.moons[6];
  // Across, the polar view places a moon as the Earth view does, about x 319.
  const double across = shot.Place(hyperion.eastRadii, hyperion.northRadii).first - 319.5;
  const int x = static_cast<int>(std::nearbyint(319 + across));
  ASSERT_GT(x, 440) << "the moment no longer puts Hyperion beyond the box";
  ASSERT_LT(x, 446);
  // Between the box's right edge and the panel's text (from x 448) nothing
  // is drawn; the edge itself is whole.
  int lit = 0;
  for (int row = 240; row < 478; ++row) {
    for (int column = 440; column < 448; ++column) lit += ColourAt(shot.rgb, column, row) != kBlack;
    EXPECT_EQ(ColourAt(shot.rgb, 439, row), kWhite) << row;
  }
  EXPECT_EQ(lit, 0);
}

TEST(SnapshotCommand, PreciseOrbitsInThePolarViewAreTheTrueOnes) {
  // Titan's orbit, eccentricity 0.029, at zoom 6 where it fills the box: the
  // drawn line comes as near the centre as the pericentre and goes as far as
  // the apocentre, where the compact model's circle keeps one radius.
  constexpr int kDarkGrey = 8;
  const PreciseShot shot("polar-orbits", {2027, 1, 15, 0, 0}, 6);
  ASSERT_FALSE(shot.rgb.empty());
  const PreciseMoon& titan = shot.sky.moons[5];
  const double eccentricity = std::hypot(titan.k, titan.h);
  const double a = titan.semiMajorAxisKm * shot.scale;
  double nearest = 1e9, farthest = 0;
  for (int row = 241; row < 478; ++row) {
    for (int column = 201; column < 439; ++column) {
      const double r = std::hypot(column - 319.0, row - 359.25);
      if (r < 95 || ColourAt(shot.rgb, column, row) != kDarkGrey) continue;
      nearest = std::min(nearest, r);
      farthest = std::max(farthest, r);
    }
  }
  EXPECT_NEAR(nearest, a * (1 - eccentricity), 1.5);
  EXPECT_NEAR(farthest, a * (1 + eccentricity), 1.5);
  EXPECT_GT(farthest - nearest, 5.0);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TableCommand, PrintsRowsOneToTwentyEightOfThePage) {
  const CommandRun run = Table({"--ut", "2003-01-01 00:00", "--offset", "0"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(run.out.back(), '\n');
  ProgramState state;
  const platform::Screen expected = ProgramScreen({.table = true}, state);
  const std::vector<std::string> page = Lines(expected.TextAsUtf8());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], page[i]) << "row " << i + 1;
    EXPECT_TRUE(lines[i].empty() || lines[i].back() != ' ') << "row " << i + 1;
  }
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "          Local Date:  1/ 1/2003    Univ. Date:  1/ 1/2003");
  EXPECT_EQ(lines[4], "                           Julian Date :  2452640.500");
  EXPECT_EQ(lines[17], "     SATELLITE    MAGNITUDE    ORBITAL RADIUS    ORBITAL PERIOD");
  EXPECT_EQ(lines[23], "    Titan             8.4        1221600 km        15.97 days");
  EXPECT_EQ(lines[27], "                              Press Enter.");
}

TEST(TableCommand, WithoutAMomentReadsTheComputersClock) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::string before = platform::ReadLocalClock().date;
    const CommandRun run = Table({"--offset", "0"});
    if (platform::ReadLocalClock().date != before) continue;  // midnight passed
    ASSERT_EQ(run.code, 0) << run.err;
    // "MM-DD-YYYY" as the page writes it, month and day without leading zeros.
    const int month = std::stoi(before.substr(0, 2));
    const int day = std::stoi(before.substr(3, 2));
    char date[16];
    std::snprintf(date, sizeof date, "%2d/%2d/%s", month, day, before.substr(6, 4).c_str());
    EXPECT_NE(Lines(run.out).at(1).find(std::string("Local Date: ") + date), std::string::npos) << run.out;
    return;
  }
  FAIL() << "the date kept changing";
}

TEST(TableCommand, OutputThatCannotBeWrittenIsReported) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  EXPECT_EQ(RunTableCommand(std::vector<std::string>{"--ut", "2003-01-01 00:00", "--offset", "0"}, out, err), 1);
  EXPECT_EQ(err.str(), "talven table: the output could not be written\n");
}

TEST(TableCommand, TheProgramsOwnLeapDaysStayInTheCompactModel) {
  // 2100-02-29 is a day of the compact model's calendar; 2000-02-29 is one
  // of both.
  for (const auto& [model, ut] : {std::pair{"classic", "2100-02-29 00:00"}, std::pair{"precise", "2000-02-29 00:00"}}) {
    const CommandRun run = Table({"--model", model, "--ut", ut, "--offset", "0"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("Univ. Date:  2/29/") + std::string(ut).substr(0, 4)), std::string::npos)
        << run.out;
  }
}

TEST(TableCommand, BadArgumentsGetOneLineAndPrintNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--ut"}, {"--ut", "yesterday"}, {"--offset", "99"}, {"--zoom", "3"}, {"-o", "x.png"}, {"--ut", "2003-01-01 00:00", "--ut", "2003-01-02 00:00"},
      {"--model", "precise", "--ut", "2100-02-29 00:00"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    const CommandRun run = Table(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("talven table: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

}  // namespace
}  // namespace talven
