// The keys that change the model and the orientation in the live program,
// and the choices remembered for the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/saturn_ephemeris.h"
#include "model/display_choices.h"
#include "shell/program_harness.h"
#include "cli/choice_options.h"
#include "cli/command_line.h"
#include "shell/shell_test_support.h"

namespace talven {
namespace {

class DisplayChoicesTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    dir = test::FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    program.configPath = dir / ConfigFileName();
    ProgramTest::SetUp();
    Restart(program);
  }
  std::filesystem::path dir;
};

TEST_F(DisplayChoicesTest, ModelKeyTogglesRedrawsWithClearingNamesTheModelAndIsRemembered) {
  for (const char* key : {"m", "M"}) {
    SCOPED_TRACE(key);
    const SkyModel before = state.choices.model;
    const int cleared = program.draws.cleared;
    Press(key);
    EXPECT_NE(state.choices.model, before);
    EXPECT_EQ(program.draws.cleared, cleared + 1);
    EXPECT_EQ(program.draws.last, Clear::First);
    const bool precise = state.choices.model == SkyModel::Precise;
    EXPECT_EQ(host.Title(), precise ? "talven (precise)" : "talven");
    EXPECT_EQ(test::ReadFile(program.PreferencesPath()),
              precise ? "model=precise\r\norientation=inverted\r\npalette=day\r\n"
                      : "model=classic\r\norientation=inverted\r\npalette=day\r\n");
  }
  // The precise numbers reach the panel's meridian line; the compact
  // model's are back after the second press.
  ProgramState classic;
  FillProgramState(classic);
  classic.clock = state.clock;
  ComputeEphemeris(classic);
  EXPECT_EQ(state.ephemeris.centralMeridianDeg, classic.ephemeris.centralMeridianDeg);
  Press("m");
  EXPECT_EQ(state.ephemeris.centralMeridianDeg, ComputePreciseEphemeris(state.ephemeris.julianDate).centralMeridianDeg);
  EXPECT_NE(state.ephemeris.centralMeridianDeg, classic.ephemeris.centralMeridianDeg);
}

TEST_F(DisplayChoicesTest, OrientationKeyCyclesTheThreeViewsAndTurnsTheLabels) {
  const std::pair<Orientation, const char*> cycle[] = {
      {Orientation::Mirrored, "NORTH"}, {Orientation::Direct, "NORTH"}, {Orientation::Inverted, "SOUTH"}};
  EXPECT_EQ(test::ScreenRow(screen, 1).substr(37, 5), "SOUTH");
  for (const auto& [orientation, top] : cycle) {
    const int cleared = program.draws.cleared;
    Press("v");
    EXPECT_EQ(state.choices.orientation, orientation);
    EXPECT_EQ(program.draws.cleared, cleared + 1);
    EXPECT_EQ(test::ScreenRow(screen, 1).substr(37, 5), top);
    EXPECT_EQ(test::ReadFile(program.PreferencesPath()),
              "model=classic\r\norientation=" + std::string(ChoiceName(orientation)) + "\r\npalette=day\r\n");
  }
  Press("V");
  EXPECT_EQ(state.choices.orientation, Orientation::Mirrored);
}

TEST_F(DisplayChoicesTest, RememberedChoicesAreReadAtTheNextStartAndTheCommandLineOverridesThem) {
  Press("m");
  Press("v");
  // The next start in the same directory.
  test::SteppingHost nextHost;
  platform::Screen nextScreen;
  Program next{nextScreen, nextHost, out, err};
  next.configPath = program.configPath;
  StartProgram(next);
  TakeDisplayChoices(next, {});
  EXPECT_EQ(next.state.choices.model, SkyModel::Precise);
  EXPECT_EQ(next.state.choices.orientation, Orientation::Mirrored);
  EXPECT_EQ(nextHost.Title(), "talven (precise)");
  // Options given for a session win over the file, which they leave alone.
  const std::string remembered = test::ReadFile(program.PreferencesPath());
  TakeDisplayChoices(next, SessionChoices{SkyModel::Classic, Orientation::Direct, std::nullopt});
  EXPECT_EQ(next.state.choices.model, SkyModel::Classic);
  EXPECT_EQ(next.state.choices.orientation, Orientation::Direct);
  EXPECT_EQ(nextHost.Title(), "talven");
  EXPECT_EQ(test::ReadFile(program.PreferencesPath()), remembered);
  EXPECT_EQ(err.str(), "");
}

TEST_F(DisplayChoicesTest, AFileThatCannotBeWrittenIsSaidOnceAndTheSessionGoesOn) {
  // A directory where the file would be: it can never be replaced.
  std::filesystem::create_directory(program.PreferencesPath());
  Press("v");
  Press("v");
  Press("m");
  EXPECT_EQ(state.choices.orientation, Orientation::Direct);
  EXPECT_EQ(state.choices.model, SkyModel::Precise);
  const std::string said = err.str();
  EXPECT_NE(said.find(PreferencesFileName()), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line only
  EXPECT_FALSE(program.ended);
}

// Each command takes the choices it has a use for; the given ones are
// checked model first, and one that names none of its values is said with
// the values it could have been.
TEST(ChoiceOptions, TakenByTheCommandAndCheckedInOrder) {
  struct Case {
    std::vector<std::string> args;
    ChoiceSet set;
    std::string complaint;
    SessionChoices choices;
  };
  const Case cases[] = {
      {{"--model", "precise", "--orientation=direct", "--palette", "night"}, ChoiceSet::All, "",
       {SkyModel::Precise, Orientation::Direct, Palette::Night}},
      {{"--palette", "day"}, ChoiceSet::All, "", {std::nullopt, std::nullopt, Palette::Day}},
      {{"--orientation", "upside"}, ChoiceSet::All,
       "--orientation \"upside\" is none of inverted, mirrored, direct", {}},
      {{"--model="}, ChoiceSet::Model, "--model \"\" is none of classic, precise", {}},
      {{"--palette", "red", "--model", "x"}, ChoiceSet::All, "--model \"x\" is none of classic, precise", {}},
      {{"--palette", "red", "--orientation", "mirrored"}, ChoiceSet::All, "--palette \"red\" is none of day, night",
       {std::nullopt, Orientation::Mirrored, std::nullopt}},
      {{"--palette", "night"}, ChoiceSet::Model | ChoiceSet::Orientation,
       "unknown option \"--palette\"; see talven --help", {}},
  };
  for (const Case& c : cases) {
    GivenChoices given;
    std::string complaint = SortArguments(c.args, WithChoiceOptions({}, c.set, given));
    SessionChoices choices;
    if (complaint.empty()) complaint = CheckChoices(given, c.set, choices);
    EXPECT_EQ(complaint, c.complaint) << c.args[0];
    EXPECT_EQ(choices.model, c.choices.model) << c.args[0];
    EXPECT_EQ(choices.orientation, c.choices.orientation) << c.args[0];
    EXPECT_EQ(choices.palette, c.choices.palette) << c.args[0];
  }
  // A set checked apart, as snapshot checks the palette after its own
  // options, leaves the others alone.
  GivenChoices given{"bad", std::nullopt, "night"};
  SessionChoices choices;
  EXPECT_EQ(CheckChoices(given, ChoiceSet::Palette, choices), "");
  EXPECT_EQ(choices.palette, Palette::Night);
  EXPECT_FALSE(choices.model);
}

}  // namespace
}  // namespace talven
