// The night palette: what the key "n" and the display choices change, and
// what they must leave alone (the screen's colour indices, the other
// choices, a session whose preferences cannot be written).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/surface.h"
#include "platform/virtual_host.h"
#include "program_harness.h"
#include "shell/preferences.h"
#include "shell_test_support.h"

namespace talven {
namespace {

namespace fs = std::filesystem;
using platform::kNightPalette;
using platform::kPalette;

// Gives each test a directory of its own, with the configuration path pointing into it, so that
// preferences written by one test can't reach another.
class PaletteTest : public test::ProgramTest {
 protected:
  // The path is set before the base SetUp, because that one already starts the program.
  void SetUp() override {
    dir = test::FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    program.configPath = dir / "TALVEN1.CFG";
    test::ProgramTest::SetUp();
  }
  // The preferences are expected beside the configuration file, so this path follows from
  // configPath above and has to stay in step with it.
  fs::path Preferences() const { return dir / "TALVEN1.PRF"; }

  fs::path dir;
};

// A preferences file larger than any is refused with one line, and the
// session ends with code 1 before it starts, the file untouched.
TEST_F(PaletteTest, PreferencesFileOverSixtyFourKilobytesEndsTheStart) {
  test::WriteFile(Preferences(), "palette=night\n#");
  fs::resize_file(Preferences(), std::uintmax_t{1} << 30);
  EXPECT_FALSE(TakeDisplayChoices(program, {}));
  EXPECT_EQ(program.exitCode, 1);
  EXPECT_EQ(fs::file_size(Preferences()), std::uintmax_t{1} << 30);
}

TEST_F(PaletteTest, KeyNTogglesTheColoursShownAndKeepsTheChoice) {
  // A choice of another kind in the file is kept when the palette is written.
  test::WriteFile(Preferences(), "orientation=direct\n");
  // No choice is given for the session, so the file decides. It names no palette, which leaves the
  // day colours.
  TakeDisplayChoices(program, {});
  EXPECT_EQ(host.colours, kPalette);
  Restart(program);
  RunPass(program);  // the first second's time lines and blink
  // A copy of the colour indices, not a view, since the screen goes on changing while the keys are
  // pressed. One byte per pixel, 640 by 480.
  const std::vector<std::uint8_t> before(screen.Pixels().Data(), screen.Pixels().Data() + 640 * 480);
  const DrawCounts draws = program.draws;

  // Two presses, so the loop goes from day to night and back to day, and both cases of the letter
  // are shown to toggle.
  for (const char* key : {"n", "N"}) {
    const Palette was = state.choices.palette;
    Press(key);
    EXPECT_NE(state.choices.palette, was) << key;
    EXPECT_EQ(host.colours, PaletteColours(state.choices.palette)) << key;
    std::string warning;
    // Read back from the disk after each press: the palette must be the new one, and the
    // orientation written at the top must have survived the rewrite.
    const DisplayChoices saved = ReadPreferencesFile(Preferences(), warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(saved.palette, state.choices.palette) << key;
    EXPECT_EQ(saved.orientation, Orientation::Direct) << key;
  }
  // Only the colours changed: the same indices, no drawing.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), screen.Pixels().Data()));
  EXPECT_EQ(program.draws.cleared, draws.cleared);
  EXPECT_EQ(program.draws.overdrawn, draws.overdrawn);
  EXPECT_EQ(err.str(), "");
}

// Two sessions on one file, and a line the user adds meanwhile: each save
// reads the file again and changes only what its own key changed.
TEST_F(PaletteTest, ASaveKeepsAnotherSessionsChoiceAndTheUsersNewLines) {
  test::WriteFile(Preferences(), "orientation=direct\r\n");
  TakeDisplayChoices(program, {});
  Restart(program);

  platform::Screen otherScreen;
  platform::VirtualHost otherHost;
  std::ostringstream otherOut, otherErr;
  Program other(otherScreen, otherHost, otherOut, otherErr);
  other.configPath = program.configPath;
  StartProgram(other);
  TakeDisplayChoices(other, {});
  TogglePalette(other);  // night vision in the other window
  EXPECT_EQ(test::ReadFile(Preferences()), "orientation=direct\r\nmodel=classic\r\npalette=night\r\n");
  test::WriteFile(Preferences(), test::ReadFile(Preferences()) + "# the 8-inch on the roof\n");

  Press("v");  // this window turns its view, still in day colours
  EXPECT_EQ(state.choices.palette, Palette::Day);
  EXPECT_EQ(test::ReadFile(Preferences()),
            "orientation=inverted\r\nmodel=classic\r\npalette=night\r\n# the 8-inch on the roof\n");
  EXPECT_EQ(err.str() + otherErr.str(), "");
}

TEST_F(PaletteTest, StartTakesTheFilesPaletteUnlessOneIsGiven) {
  struct Case {
    const char* file;  // nullptr: no file
    std::optional<Palette> given;
    Palette shown;
  };
  // The file's palette holds only where none is given: in the third case the file says night, the
  // session says day, and day is shown.
  const Case cases[] = {
      {nullptr, std::nullopt, Palette::Day},
      {"palette=night\r\n", std::nullopt, Palette::Night},
      {"palette=night\r\n", Palette::Day, Palette::Day},
      {nullptr, Palette::Night, Palette::Night},
  };
  for (const Case& c : cases) {
    fs::remove(Preferences());
    if (c.file != nullptr) test::WriteFile(Preferences(), c.file);
    // Emptied so that the colours checked below must come from this start and not from the case
    // before.
    host.colours = {};
    TakeDisplayChoices(program, SessionChoices{std::nullopt, std::nullopt, c.given});
    EXPECT_EQ(state.choices.palette, c.shown) << (c.file ? c.file : "no file");
    EXPECT_EQ(host.colours, PaletteColours(c.shown));
    // Starting does not write the file.
    EXPECT_EQ(fs::exists(Preferences()), c.file != nullptr);
  }
  EXPECT_EQ(err.str(), "");
}

TEST_F(PaletteTest, PreferencesThatCannotBeUsedAreNamedAndTheSessionGoesOn) {
  // A directory in the file's place makes both the read at the start and the write after the key
  // fail.
  fs::create_directory(Preferences());  // neither read nor replaced
  TakeDisplayChoices(program, {});
  EXPECT_NE(err.str().find("TALVEN1.PRF"), std::string::npos) << err.str();
  EXPECT_EQ(state.choices.palette, Palette::Day);
  // Cleared so that the checks after the key see only what the failed write reports.
  err.str("");
  Restart(program);
  Press("n");
  EXPECT_NE(err.str().find("TALVEN1.PRF"), std::string::npos) << err.str();
  // The first line break is also the last character, so the report is exactly one line. Empty
  // output would pass this comparison too; the check above for the file name rules that out.
  EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
  EXPECT_EQ(host.colours, kNightPalette);
  EXPECT_FALSE(program.ended);
  EXPECT_TRUE(fs::is_directory(Preferences()));
}

// Runs the program through the shell from inside `at`, so relative names in the arguments land
// there, as do stdout.txt and stderr.txt, which each run overwrites. Returns the exit code, or -1
// if the process didn't exit normally. The paths are put in single quotes and so must not contain
// one.
int RunTalven(const fs::path& at, const std::string& arguments) {
  const std::string command = "cd '" + at.string() + "' && '" + TALVEN_BINARY + "' " + arguments +
                              " >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A failed read is recorded but doesn't stop the test, so callers must still check that there are
// pixels before comparing.
std::vector<platform::Rgb> Decoded(const fs::path& png) {
  std::vector<platform::Rgb> pixels;
  int width = 0, height = 0;
  std::string error;
  EXPECT_TRUE(platform::ReadPngRgb(png.string(), pixels, width, height, error)) << error;
  return pixels;
}

// The same session in both palettes: pixel for pixel the night colour of the
// day colour's index, and the night is remembered for the next session.
TEST(PaletteBinaryTest, HeadlessSessionAndSnapshotShowTheNightColours) {
  const fs::path dir = test::FreshDirectory("palette_binary");
  test::WriteFile(dir / "TALVEN1.CFG", "label\r\n 0 \r\n");
  test::WriteFile(dir / "day.txt", "keys \\r3\nscreenshot day.png\n");
  test::WriteFile(dir / "night.txt", "keys \\r3n\nscreenshot night.png\n");
  test::WriteFile(dir / "later.txt", "keys \\r3\nscreenshot later.png\n");
  const std::string clock = "--headless --clock '03-15-2026 21:05:30' ";
  ASSERT_EQ(RunTalven(dir, clock + "--script day.txt"), 0) << test::ReadFile(dir / "stderr.txt");
  ASSERT_EQ(RunTalven(dir, clock + "--script night.txt"), 0) << test::ReadFile(dir / "stderr.txt");
  // The order of the runs matters: this script never presses n and shows night only because the
  // run before it saved that choice in the same directory.
  ASSERT_EQ(RunTalven(dir, clock + "--script later.txt"), 0) << test::ReadFile(dir / "stderr.txt");
  // The saved choice is night by now, yet this picture is compared as the day one: a snapshot
  // without --palette must not follow the preferences.
  ASSERT_EQ(RunTalven(dir, "snapshot --ut '2026-03-15 21:05' -o snap-day.png"), 0);
  ASSERT_EQ(RunTalven(dir, "snapshot --ut '2026-03-15 21:05' -o snap-night.png --palette night"), 0);

  const std::pair<const char*, const char*> pairs[] = {{"day.png", "night.png"}, {"day.png", "later.png"},
                                                       {"snap-day.png", "snap-night.png"}};
  for (const auto& [dayName, nightName] : pairs) {
    const std::vector<platform::Rgb> day = Decoded(dir / dayName);
    const std::vector<platform::Rgb> night = Decoded(dir / nightName);
    ASSERT_EQ(day.size(), night.size());
    ASSERT_FALSE(day.empty());
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < day.size(); ++i) {
      std::size_t index = 0;
      // Finds the day colour's index by its three components. Ending at 16 means the colour is not
      // in the day palette, which counts as a mismatch.
      while (index < 16 && !(kPalette[index].r == day[i].r && kPalette[index].g == day[i].g &&
                             kPalette[index].b == day[i].b)) {
        ++index;
      }
      // A night pixel must carry the red of the same index and no green or blue at all.
      const bool same = index < 16 && kNightPalette[index].r == night[i].r && night[i].g == 0 && night[i].b == 0;
      if (!same) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u) << dayName << " against " << nightName;
  }
}

}  // namespace
}  // namespace talven
