/*
 * Runs the ephemeris command inside the test process and judges its exit code, output and error
 * text. The CSV tests turn the output into rows keyed by column name, and ExpectRowReadsBack
 * computes a row's moment again through the model to compare it field by field. Other tests cover
 * stepping through a range, the JSON form, the default moment and refused arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/saturn_ephemeris.h"
#include "platform/host.h"
#include "command_test_support.h"
#include "cli/commands.h"
#include "shell/moment.h"
#include "model/program_state.h"

namespace talven {
namespace {

using test::CommandRun;
using test::Ephemeris;
using test::Rows;
using test::Split;

// The moment computed directly: every printed field of the row reads back to
// the stored value, each written as the shortest text that does.
void ExpectRowReadsBack(const std::map<std::string, std::string>& row, const std::string& moment) {
  // moment has to be one that ParseUniversalMoment accepts, as its result is dereferenced without
  // a test. The clock must be set before ComputeEphemeris, which works from the state it is given.
  ProgramState state;
  FillProgramState(state);
  SetUniversalMoment(state.clock, *ParseUniversalMoment(moment));
  ComputeEphemeris(state);
  const SaturnEphemeris& e = state.ephemeris;
  // Compared for exact equality, since the printed text may lose nothing. This field is read as a
  // double; the float members below are read straight with strtof, which avoids rounding twice.
  EXPECT_EQ(std::strtod(row.at("centralMeridianDeg").c_str(), nullptr), e.centralMeridianDeg);
  using E = SaturnEphemeris;
  // Pairs each column name with the float member it prints; a new float field is checked once it
  // has a line here.
  const std::pair<const char*, float E::*> singles[] = {
      {"daysSinceEpoch", &E::daysSinceEpoch},
      {"earthMeanAnomalyRad", &E::earthMeanAnomalyRad},
      {"saturnMeanAnomalyRad", &E::saturnMeanAnomalyRad},
      {"earthTrueAnomalyDeg", &E::earthTrueAnomalyDeg},
      {"saturnTrueAnomalyDeg", &E::saturnTrueAnomalyDeg},
      {"earthHelioLongitudeDeg", &E::earthHelioLongitudeDeg},
      {"saturnHelioLongitudeDeg", &E::saturnHelioLongitudeDeg},
      {"earthRadiusVectorAU", &E::earthRadiusVectorAU},
      {"saturnRadiusVectorAU", &E::saturnRadiusVectorAU},
      {"earthSaturnDistanceAU", &E::earthSaturnDistanceAU},
      {"sunSaturnEarthAngleDeg", &E::sunSaturnEarthAngleDeg},
      {"lightTimeCorrectedDays", &E::lightTimeCorrectedDays},
      {"satelliteLongitudeOffsetDeg", &E::satelliteLongitudeOffsetDeg},
      {"geocentricLongitudeDeg", &E::geocentricLongitudeDeg},
      {"rightAscensionDeg", &E::rightAscensionDeg},
      {"declinationDeg", &E::declinationDeg},
      {"ringPoleCosine", &E::ringPoleCosine},
      {"ringTiltEarthDeg", &E::ringTiltEarthDeg},
      {"iapetusPoleCosine", &E::iapetusPoleCosine},
      {"iapetusTiltEarthDeg", &E::iapetusTiltEarthDeg},
      {"iapetusSkyRotationDeg", &E::iapetusSkyRotationDeg},
  };
  for (const auto& [name, field] : singles) {
    EXPECT_EQ(std::strtof(row.at(name).c_str(), nullptr), e.*field) << name << " " << row.at(name);
  }
  EXPECT_EQ(std::strtof(row.at("saturnAngularSizeArcsec").c_str(), nullptr),
            SaturnAngularSizeArcsec(e.earthSaturnDistanceAU));
  for (int i = 1; i <= satelliteCount; ++i) {
    const std::string& name = state.catalogue[i].name;
    EXPECT_EQ(std::strtof(row.at(name).c_str(), nullptr), state.catalogue[i].orbitLongitudeDeg) << name;
  }
}

TEST(EphemerisCommand, PrintsEveryFieldOfOneMomentSoThatItReadsBack) {
  // Giving the offset keeps the run from depending on a configuration file in the working
  // directory.
  const CommandRun run = Ephemeris({"--ut", "1994-01-01 00:00", "--offset", "0"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto rows = Rows(run.out);
  ASSERT_EQ(rows.size(), 1u);
  const auto& row = rows[0];
  EXPECT_EQ(row.at("ut"), "1994-01-01 00:00");
  EXPECT_EQ(row.at("julianDate"), "2449353.5");

  ExpectRowReadsBack(row, "1994-01-01 00:00");
  // And the values themselves are those of 1 January 1994.
  EXPECT_NEAR(std::strtod(row.at("ringTiltEarthDeg").c_str(), nullptr), -10.45, 0.005);
  // Fixed figures catch an error in the model itself, which the read-back cannot see because it
  // uses the same computation. 0.005 is the rounding margin of a figure with two decimals.
  EXPECT_NEAR(std::strtod(row.at("centralMeridianDeg").c_str(), nullptr), 272.87, 0.005);
  EXPECT_NEAR(std::strtod(row.at("saturnAngularSizeArcsec").c_str(), nullptr), 15.83, 0.005);
  EXPECT_NEAR(std::strtod(row.at("Titan").c_str(), nullptr), 191.8, 0.3);
}

// Minute by minute many fields keep their value and some change: each row
// holds its own moment's values.
TEST(EphemerisCommand, EveryRowOfARangeReadsBack) {
  const CommandRun run = Ephemeris({"--ut", "2003-01-01 00:00", "--to", "2003-01-01 00:20", "--step", "1", "--offset", "0"});
  ASSERT_EQ(run.code, 0) << run.err;
  const auto rows = Rows(run.out);
  ASSERT_EQ(rows.size(), 21u);
  for (const auto& row : rows) ExpectRowReadsBack(row, row.at("ut"));
}

// A range steps through the program's calendar, 29 February 1900 included,
// and the offset only changes local time: the universal moments and their
// results are the same whatever it is.
TEST(EphemerisCommand, StepsARangeThroughTheProgramsCalendar) {
  const std::vector<std::string> range = {"--ut", "1900-02-28T23:00", "--to", "1900-03-01 01:00", "--step", "60"};
  std::vector<std::string> args = range;
  args.insert(args.end(), {"--offset", "0"});
  const CommandRun run = Ephemeris(args);
  ASSERT_EQ(run.code, 0) << run.err;
  const auto rows = Rows(run.out);
  // One row for 23:00 on 28 February, 24 for the hours of 29 February and two for 1 March, so rows
  // 1 to 24 are the day this calendar adds.
  ASSERT_EQ(rows.size(), 27u);
  EXPECT_EQ(rows[0].at("ut"), "1900-02-28 23:00");
  EXPECT_EQ(rows[1].at("ut"), "1900-02-29 00:00");
  EXPECT_EQ(rows[25].at("ut"), "1900-03-01 00:00");
  EXPECT_EQ(rows[26].at("ut"), "1900-03-01 01:00");
  // 29 February and 1 March 1900 are the same Julian day in this calendar.
  EXPECT_EQ(rows[1].at("julianDate"), rows[25].at("julianDate"));

  // The whole output is compared, so no column may shift with the offset, not even in its last
  // digit; 5.5 covers an offset with a fraction.
  for (const char* offset : {"5", "-7", "5.5"}) {
    args = range;
    args.insert(args.end(), {"--offset", offset});
    EXPECT_EQ(Ephemeris(args).out, run.out) << "offset " << offset;
  }

  // A step that does not divide the range stops at the last moment within it.
  const CommandRun uneven = Ephemeris({"--ut", "2003-12-31 23:50", "--to", "2004-01-01 00:10", "--step", "7", "--offset", "0"});
  const auto unevenRows = Rows(uneven.out);
  // The moments are 23:50, 23:57 and 00:04; the next, 00:11, would pass the end.
  ASSERT_EQ(unevenRows.size(), 3u);
  EXPECT_EQ(unevenRows[2].at("ut"), "2004-01-01 00:04");
}

TEST(EphemerisCommand, JsonIsOneArrayOfObjects) {
  const CommandRun run = Ephemeris({"--ut", "1994-01-01 00:00", "--to", "1994-01-01 00:02", "--step", "1", "--offset", "0",
                             "--format", "json"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Guards the substr below, whose start would wrap around for an output shorter than three
  // characters.
  ASSERT_GE(run.out.size(), 4u);
  EXPECT_EQ(run.out.front(), '[');
  EXPECT_EQ(run.out.substr(run.out.size() - 3), "\n]\n");
  const std::vector<std::string> lines = Split(run.out, '\n');
  ASSERT_EQ(lines.size(), 5u);  // "[", three objects, "]"
  // rfind from position 0 can match at the front only, so this tests for a prefix. The 5115 in it
  // shows a whole number printed without a decimal part.
  EXPECT_EQ(lines[1].rfind("{\"ut\":\"1994-01-01 00:00\",\"julianDate\":2449353.5,\"daysSinceEpoch\":5115,", 0), 0u)
      << lines[1];
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[3].rfind("{\"ut\":\"1994-01-01 00:02\",", 0), 0u) << lines[3];
  EXPECT_EQ(lines[3].back(), '}');
  EXPECT_NE(lines[3].find(",\"Iapetus\":"), std::string::npos);
}

TEST(EphemerisCommand, WithoutAMomentTakesTheComputersClock) {
  // With the offset 0 the universal moment is the local one, to the minute;
  // tried again when a minute turns during the run.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const platform::ClockReading before = platform::ReadLocalClock();
    const CommandRun run = Ephemeris({"--offset", "0"});
    const platform::ClockReading after = platform::ReadLocalClock();
    ASSERT_EQ(run.code, 0) << run.err;
    // The same date and minute on both sides of the run mean that the command read that minute
    // too. Seconds are cut off because ut has none.
    if (before.date != after.date || before.time.substr(0, 5) != after.time.substr(0, 5)) continue;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 1u);
    // "MM-DD-YYYY" and "HH:MM:SS" against "YYYY-MM-DD HH:MM".
    const std::string expected =
        before.date.substr(6, 4) + "-" + before.date.substr(0, 2) + "-" + before.date.substr(3, 2) + " " +
        before.time.substr(0, 5);
    // A clock at "03-07-1994" and "08:15:42" gives "1994-03-07 08:15".
    EXPECT_EQ(rows[0].at("ut"), expected);
    return;
  }
  FAIL() << "the minute turned in every attempt";
}

TEST(EphemerisCommand, BadArgumentsGetOneLineAndNoOutput) {
  const std::string a = "1994-01-01 00:00";
  const std::string b = "1994-01-02 00:00";
  struct Case {
    std::vector<std::string> args;
    const char* named;  // a word of the complaint
  };
  // From 1990 to 1992 by the minute is 730 days of 1440 minutes, 1,051,200 steps and so over the
  // limit. The 20-digit step is too large for 64 bits, and an offset of 24 is refused because the
  // bound itself is excluded.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--ut"}, "needs a value"},
      {{"--ut", "1994-13-01 00:00"}, "--ut"},
      {{"--ut", "yesterday"}, "yesterday"},
      {{"--ut", "1994-01-01\n00:00"}, "--ut"},
      {{"--ut", a, "--ut", a}, "twice"},
      {{"--ut", a, "--to", "1994-01-32 00:00", "--step", "1"}, "--to"},
      {{"--ut", a, "--to", b}, "--step"},
      {{"--ut", a, "--step", "5"}, "--to"},
      {{"--ut", a, "--to", b, "--step", "0"}, "--step"},
      {{"--ut", a, "--to", b, "--step", "-5"}, "--step"},
      {{"--ut", a, "--to", b, "--step", "1.5"}, "--step"},
      {{"--ut", a, "--to", b, "--step", "99999999999999999999"}, "--step"},
      {{"--ut", b, "--to", a, "--step", "1"}, "before"},
      {{"--ut", "1990-01-01 00:00", "--to", "1992-01-01 00:00", "--step", "1"}, "1000000"},
      {{"--offset", "east"}, "--offset"},
      {{"--offset", "24"}, "--offset"},
      {{"--format", "xml"}, "xml"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Ephemeris(c.args);
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    EXPECT_EQ(run.code, 2) << joined;
    EXPECT_EQ(run.out, "") << joined;
    // Needed before the next check: for an empty text size() - 1 wraps around to npos, which is
    // also what find returns, and the comparison would pass.
    ASSERT_FALSE(run.err.empty()) << joined;
    // The first line feed must be the last character, so even the argument that holds a line feed
    // may not break the message in two.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << joined << ": " << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << joined << ": " << run.err;
  }
}

}  // namespace
}  // namespace talven
