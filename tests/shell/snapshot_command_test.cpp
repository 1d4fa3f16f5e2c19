/*
 * Runs the snapshot and table commands inside the test process and compares what they produce with
 * a screen built separately. ProgramScreen makes that screen from the program's own drawing calls;
 * the picture is decoded and checked against it pixel by pixel through the palette, and the text
 * outputs against the same screen's text. The failure tests look instead at the exit code, the
 * shape of the message and what is left on disk or in the output stream. Output directories are
 * emptied first, so files from an earlier run cannot pass for new ones.
 */
#include <png.h>

#include <algorithm>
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
#include "ephemeris/saturn_ephemeris.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "shell/commands.h"
#include "shell/moment.h"
#include "shell/program_state.h"
#include "shell_test_support.h"

namespace talven {
namespace {

namespace fs = std::filesystem;

// What one run of a command gave back. The tests expect code 0 for success, 1 when an output
// cannot be written and 2 for bad arguments.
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
  // libpng's simplified interface checks this field, so it must be set before the first call, in a
  // structure that is otherwise zero.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // The format has to be chosen before the buffer is sized: PNG_IMAGE_SIZE multiplies width,
  // height and the format's channels, here 640 x 480 x 3 = 921600 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  // The size is tested first, so a picture of another size is not decoded and counts as a failure.
  // A result that is not empty therefore covers the whole surface. The row stride of 0 asks for
  // rows packed without gaps.
  if (image.width != platform::kSurfaceWidth || image.height != platform::kSurfaceHeight ||
      !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    // After a wrong size the read was not finished, so what the begin call allocated is still held
    // and has to be released here.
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
      // Three bytes a pixel, row after row: pixel (2, 1) starts at (1 * 640 + 2) * 3 = 1926.
      const std::size_t at = (static_cast<std::size_t>(y) * platform::kSurfaceWidth + x) * 3;
      if (rgb[at] != colour.r || rgb[at + 1] != colour.g || rgb[at + 2] != colour.b) ++mismatches;
    }
  }
  return mismatches;
}

// The settings ProgramScreen applies. The defaults are what the command must use when options are
// left out: the start-up case passes just an offset of 0 and compares with {}. Cases fill this by
// position, so the order of the fields matters: {1, 1, true, 6, false} is offset 1, zoom 1, orbits
// shown, moon 6, no table.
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
  // The general fill comes before the case's own settings, so it cannot overwrite them. The
  // ephemeris is computed after the moment is set and before anything is drawn.
  FillProgramState(state);
  state.clock.hoursToUniversal = e.offsetHours;
  SetUniversalMoment(state.clock, UniversalMoment{2003, 1, 1, 0, 0});
  ComputeEphemeris(state);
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
    // The two colours change places between the full drawing and the blink phase; swapping any
    // earlier would hand DrawViews the exchanged pair.
    std::swap(state.view.blinkColour, state.view.blinkAltColour);
    DrawBlinkPhase(state, screen);
  }
  return screen;
}

// The colours of the pixels of a moon's name in the list (row 21 + k,
// columns 5 to 15) of a decoded picture.
std::set<int> NameColours(const std::vector<png_byte>& rgb, int k) {
  // Rows count from 1 and are 16 pixels high, columns are 8 wide: moon 5 is on row 26, y 400 to
  // 415, and the columns are x 32 to 119. The set holds palette indices; a colour outside the
  // palette adds nothing.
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

// One run of the command. The options follow the moment and output arguments that the cases share,
// and the name also goes into the directory's name.
struct SnapshotCase {
  const char* name;
  std::vector<std::string> options;
  Expected expected;
  const char* localTimeText;
};

// The offset is added to local time to reach UT, so the local time is UT less the offset: with 1,
// midnight on 1 January becomes 23:00 on 31 December 2002, and with -3 it becomes 3:00 on the same
// day.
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
    // Must stop the test here, since MismatchedPixels and NameColours index the pixels without
    // checking the size.
    ASSERT_FALSE(rgb.empty());
    EXPECT_EQ(MismatchedPixels(rgb, expected.Pixels()), 0) << "picture: " << (dir / "screen.png");
    const std::string text = test::ReadFile(dir / "screen.txt");
    EXPECT_EQ(text, expected.TextAsUtf8());
    EXPECT_NE(text.find(c.localTimeText), std::string::npos) << text;
    if (!c.expected.table) {
      // The identified moon's name in its first blink colour, the others white.
      const int identified = static_cast<int>(c.expected.identified);
      EXPECT_EQ(NameColours(rgb, identified), (std::set<int>{0, 7}));
      // Moon 1 serves for comparison, or moon 2 when moon 1 is the identified one. The 0 in both
      // sets is the background behind the letters.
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
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const std::string& a : args) joined += " [" + a + "]";
    SCOPED_TRACE(joined);
    const CommandRun run = Snapshot(args);
    EXPECT_EQ(run.code, 2);
    // Needed before the next check: on an empty string size() - 1 wraps round to npos, which is
    // also what find returns, and the check would pass.
    ASSERT_FALSE(run.err.empty());
    // The first newline is also the last character, so the message is one complete line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("talven snapshot: ", 0), 0u) << run.err;
    EXPECT_TRUE(fs::is_empty(dir));
  }
  // A bare name in the working directory and the full name of the same file.
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is put back before the results are
  // checked.
  fs::current_path(dir);
  const CommandRun sameFile = Snapshot({"-o", "screen.png", "--text", png});
  fs::current_path(before);
  EXPECT_EQ(sameFile.code, 2) << sameFile.err;
  EXPECT_TRUE(fs::is_empty(dir));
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
  // A temporary file left inside this directory would not show in the listing above.
  EXPECT_TRUE(fs::is_empty(dir / "taken.png"));

  // A text that cannot be written leaves the picture that was there too.
  test::WriteFile(dir / "screen.png", "old picture");
  // The picture could be written here but the text could not; a run that fails on either must not
  // leave a new picture behind.
  const CommandRun run = Snapshot({"--ut", "2003-01-01 00:00", "-o", (dir / "screen.png").string(), "--text",
                            (dir / "no-such-directory" / "screen.txt").string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("screen.txt"), std::string::npos) << run.err;
  EXPECT_EQ(test::ReadFile(dir / "screen.png"), "old picture");
  entries.clear();
  for (const auto& entry : fs::directory_iterator(dir)) entries.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so with two entries the names are sorted before
  // comparing.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"screen.png", "taken.png"}));
}

// Splits at LF. Empty lines in between are kept, but a final newline does not add an empty line at
// the end.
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
  // Lines gives the same count with or without a final newline, so that newline is checked on its
  // own.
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
  // Julian days begin at noon, so midnight UT falls on the half day.
  EXPECT_EQ(lines[4], "                           Julian Date :  2452640.500");
  EXPECT_EQ(lines[17], "     SATELLITE    MAGNITUDE    ORBITAL RADIUS    ORBITAL PERIOD");
  EXPECT_EQ(lines[23], "    Titan             8.4        1221600 km        15.97 days");
  EXPECT_EQ(lines[27], "                              Press Enter.");
}

TEST(TableCommand, WithoutAMomentReadsTheComputersClock) {
  // The date is read before and after the run; if it changed, the page may show either day, so the
  // attempt is repeated, at most three times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::string before = platform::ReadLocalClock().date;
    const CommandRun run = Table({"--offset", "0"});
    if (platform::ReadLocalClock().date != before) continue;  // midnight passed
    ASSERT_EQ(run.code, 0) << run.err;
    // "MM-DD-YYYY" as the page writes it, month and day without leading zeros.
    const int month = std::stoi(before.substr(0, 2));
    const int day = std::stoi(before.substr(3, 2));
    char date[16];
    // Padded with blanks: "01-05-2026" becomes " 1/ 5/2026", ten characters and a terminator in
    // the 16 bytes.
    std::snprintf(date, sizeof date, "%2d/%2d/%s", month, day, before.substr(6, 4).c_str());
    EXPECT_NE(Lines(run.out).at(1).find(std::string("Local Date: ") + date), std::string::npos) << run.out;
    return;
  }
  FAIL() << "the date kept changing";
}

TEST(TableCommand, OutputThatCannotBeWrittenIsReported) {
  std::ostringstream out;
  // With badbit already set, insertions into out fail, while err can still take the message.
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  EXPECT_EQ(RunTableCommand(std::vector<std::string>{"--ut", "2003-01-01 00:00", "--offset", "0"}, out, err), 1);
  EXPECT_EQ(err.str(), "talven table: the output could not be written\n");
}

TEST(TableCommand, BadArgumentsGetOneLineAndPrintNothing) {
  // A repeated --ut is refused even though both moments are valid, and -o and --zoom, which the
  // snapshot command takes, are refused here.
  const std::vector<std::vector<std::string>> cases = {
      {"--ut"}, {"--ut", "yesterday"}, {"--offset", "99"}, {"--zoom", "3"}, {"-o", "x.png"}, {"--ut", "2003-01-01 00:00", "--ut", "2003-01-02 00:00"},
  };
  for (const auto& args : cases) {
    // front() needs at least one argument, so an empty list cannot be added to these cases.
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
