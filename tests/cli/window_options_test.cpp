// The window's arguments: the clock and scale it is opened with, the display
// choices for the session, and the one line about the first bad argument.
#include "cli/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talven {
namespace {

// Parses twice, first an empty list for the defaults, then a list that sets the clock, the scale,
// two of the three choices and the site.
TEST(WindowArguments, ClockScaleAndChoicesAreTaken) {
  std::string complaint;
  const std::vector<std::string> none;
  const auto defaults = ParseWindowArguments(none, complaint);
  ASSERT_TRUE(defaults) << complaint;
  EXPECT_FALSE(defaults->window.stillClock);
  // Zero stands for a scale not given: it lies outside the 1 to 16 that --scale accepts, so no
  // argument can produce it.
  EXPECT_EQ(defaults->window.scale, 0);
  EXPECT_FALSE(defaults->choices.model || defaults->choices.orientation || defaults->choices.palette);

  EXPECT_FALSE(defaults->site);

  // Both spellings are mixed on purpose, the value as the next argument and the value after "=".
  // The site's latitude starts with a minus sign and its third number is the height.
  const std::vector<std::string> all = {"--clock", "12-31-2025 23:59:58", "--scale=3", "--palette", "night",
                                        "--model=precise", "--site=-45,170.5,12"};
  const auto given = ParseWindowArguments(all, complaint);
  ASSERT_TRUE(given) << complaint;
  // Must stop the test when empty, since the next lines reach through it.
  ASSERT_TRUE(given->window.stillClock);
  EXPECT_EQ(given->window.stillClock->date, "12-31-2025");
  EXPECT_EQ(given->window.stillClock->time, "23:59:58");
  EXPECT_EQ(given->window.scale, 3);
  EXPECT_EQ(given->choices.model, SkyModel::Precise);
  EXPECT_EQ(given->choices.palette, Palette::Night);
  // The list leaves --orientation out, so a choice not given has to stay unset beside two that
  // are.
  EXPECT_FALSE(given->choices.orientation);
  ASSERT_TRUE(given->site);
  // Exact comparison holds here because -45, 170.5 and 12 have exact binary forms.
  EXPECT_EQ(given->site->latitudeDeg, -45);
  EXPECT_EQ(given->site->longitudeDeg, 170.5);
  EXPECT_EQ(given->site->heightM, 12);
}

// The complaints as the program prints them after "talven: ": the choices
// are checked before the clock, the clock before the scale.
TEST(WindowArguments, TheFirstBadArgumentIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  // Position on the command line does not decide: "--scale 0 --clock bad" names the clock,
  // "--clock bad --model new" the model. 0 and 17 sit just outside the scale's two ends, and the
  // byte 1 comes back as the four characters \x01.
  const Case cases[] = {
      {{"--clock", "2025-12-31 23:59:58"}, "--clock \"2025-12-31 23:59:58\" is not a moment \"MM-DD-YYYY HH:MM:SS\""},
      {{"--clock", "02-30-2025 10:00:00"}, "--clock \"02-30-2025 10:00:00\" is not a moment \"MM-DD-YYYY HH:MM:SS\""},
      {{"--clock=\x01x"}, "--clock \"\\x01x\" is not a moment \"MM-DD-YYYY HH:MM:SS\""},
      {{"--scale", "0"}, "--scale \"0\" is not a whole number from 1 to 16"},
      {{"--scale", "17"}, "--scale \"17\" is not a whole number from 1 to 16"},
      {{"--scale", "2x"}, "--scale \"2x\" is not a whole number from 1 to 16"},
      {{"--scale", "-1"}, "--scale \"-1\" is not a whole number from 1 to 16"},
      {{"--scale="}, "--scale \"\" is not a whole number from 1 to 16"},
      {{"--scale", "0", "--clock", "bad"}, "--clock \"bad\" is not a moment \"MM-DD-YYYY HH:MM:SS\""},
      {{"--clock", "bad", "--model", "new"}, "--model \"new\" is none of classic, precise"},
      {{"--scale"}, "--scale needs a value"},
      {{"--site", "48.2"},
       "--site \"48.2\" is not LATITUDE,LONGITUDE[,HEIGHT] in degrees and metres (latitude -90 to 90, longitude "
       "-180 to 180, east positive)"},
      {{"--clock", "12-31-2025 23:59:58", "--clock", "12-31-2025 23:59:58"}, "--clock is given twice"},
      {{"--zoom", "2"}, "unknown option \"--zoom\"; see talven --help"},
      {{"--scale", "2", "extra"}, "unexpected argument \"extra\"; see talven --help"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that no earlier complaint can pass for this one.
    std::string complaint;
    // The first argument labels a failure, so a case needs at least one.
    EXPECT_FALSE(ParseWindowArguments(c.args, complaint)) << c.args[0];
    EXPECT_EQ(complaint, c.complaint) << c.args[0];
  }
}

}  // namespace
}  // namespace talven
