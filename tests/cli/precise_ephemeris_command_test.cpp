/*
 * Runs the ephemeris command in-process, mostly with the precise model, and compares its text with
 * values computed directly from the library. Rows turns CSV output into records looked up by
 * column name, and Read turns a cell back into a double, so that numbers can be compared for exact
 * equality. JSON output is checked by counting and matching pieces of text. Further tests cover a
 * failing output stream, the Gregorian calendar, the model's span, the computer's clock and the
 * default model.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <utility>
#include <string>
#include <vector>

#include "ephemeris/precise/precise_ephemeris.h"
#include "platform/host.h"
#include "command_test_support.h"
#include "cli/commands.h"

namespace talven {
namespace {

using test::CommandRun;
using test::Ephemeris;
using test::Rows;
using test::Split;

// The whole cell must be a number: an empty cell or trailing characters fail the test. The failure
// is not fatal, so the caller goes on with whatever value was parsed, or 0. from_chars does not
// depend on the locale.
double Read(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(ec == std::errc{} && end == text.data() + text.size()) << text;
  return value;
}

// The order is that of the CSV columns after "ut", and kMomentValues in the next test follows it
// index by index; change both together.
const char* const kMomentFields[] = {"deltaTSeconds", "julianDate", "rightAscensionDeg", "declinationDeg",
                                     "earthSaturnDistanceAU", "lightTimeMinutes", "sunSaturnEarthAngleDeg",
                                     "ringTiltEarthDeg", "ringTiltSunDeg", "poleAngleDeg", "centralMeridianDeg",
                                     "saturnAngularSizeArcsec", "saturnMagnitude"};

TEST(PreciseEphemerisCommand, OneMomentHasEveryFieldAndReadsBackToTheModel) {
  const CommandRun run = Ephemeris({"--model", "precise", "--ut", "2026-12-24 03:00"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> header = Split(Split(run.out, '\n')[0], ',');
  // One column for the moment, 13 for Saturn and 10 for each of 8 moons make 94.
  ASSERT_EQ(header.size(), 1 + 13 + 8 * 10u);
  EXPECT_EQ(header[0], "ut");
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(header[1 + i], kMomentFields[i]);
  // The moons begin at 1 + 13 = 14. Within a moon's ten columns the magnitude is the sixth, 14 + 5
  // = 19, and the last flag the tenth, 14 + 9 = 23.
  EXPECT_EQ(header[14], "Mimas.eastRadii");
  EXPECT_EQ(header[19], "Mimas.magnitude");
  EXPECT_EQ(header[23], "Mimas.shadowOnGlobe");
  EXPECT_EQ(header.back(), "Iapetus.shadowOnGlobe");

  const auto rows = Rows(run.out);
  ASSERT_EQ(rows.size(), 1u);
  const auto& row = rows[0];
  EXPECT_EQ(row.at("ut"), "2026-12-24 03:00");
  // 2026-12-24 03:00 UTC; each number, the shortest text that reads back
  // to its double, reads back to the very double computed.
  const PreciseEphemeris e = ComputePreciseEphemeris(2461398.625);
  using P = PreciseEphemeris;
  // Member pointers let one loop compare all thirteen values. The column "julianDate" is the
  // member julianDateUt.
  constexpr double P::*kMomentValues[] = {&P::deltaTSeconds,        &P::julianDateUt,     &P::rightAscensionDeg,
                                          &P::declinationDeg,       &P::earthSaturnDistanceAU, &P::lightTimeMinutes,
                                          &P::sunSaturnEarthAngleDeg, &P::ringTiltEarthDeg,  &P::ringTiltSunDeg,
                                          &P::poleAngleDeg,         &P::centralMeridianDeg, &P::saturnAngularSizeArcsec,
                                          &P::saturnMagnitude};
  // Exact equality is meant here; a tolerance would hide a number printed with too few digits.
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(Read(row.at(kMomentFields[i])), e.*kMomentValues[i]) << kMomentFields[i];
  for (int m = 0; m < preciseMoonCount; ++m) {
    const std::string name(PreciseMoonName(m));
    EXPECT_EQ(Read(row.at(name + ".eastRadii")), e.moons[m].eastRadii) << name;
    EXPECT_EQ(Read(row.at(name + ".northRadii")), e.moons[m].northRadii) << name;
    EXPECT_EQ(Read(row.at(name + ".towardEarthRadii")), e.moons[m].towardEarthRadii) << name;
    EXPECT_EQ(Read(row.at(name + ".eastArcsec")), e.moons[m].eastArcsec) << name;
    EXPECT_EQ(Read(row.at(name + ".northArcsec")), e.moons[m].northArcsec) << name;
    EXPECT_EQ(Read(row.at(name + ".magnitude")), e.moons[m].magnitude) << name;
    for (const char* flag : {".transiting", ".occulted", ".eclipsed", ".shadowOnGlobe"}) {
      const std::string cell = row.at(name + flag);
      EXPECT_TRUE(cell == "0" || cell == "1") << name << flag << " " << cell;
    }
  }
}

// The same range is written in both formats, and the flags set in the CSV are counted against the
// true values in the JSON.
TEST(PreciseEphemerisCommand, FlagsReadOneAndZeroInCsvTrueAndFalseInJson) {
  // 2026-12-24 00:00 to 12:00 in 10-minute steps: Tethys and Dione pass
  // behind and in front of the globe and through its shadow within hours.
  const std::vector<std::string> range = {"--model", "precise", "--ut", "2026-12-24 00:00",
                                          "--to", "2026-12-26 00:00", "--step", "10"};
  const CommandRun csv = Ephemeris(range);
  ASSERT_EQ(csv.code, 0) << csv.err;
  std::vector<std::string> json = range;
  json.insert(json.end(), {"--format", "json"});
  const CommandRun js = Ephemeris(json);
  ASSERT_EQ(js.code, 0) << js.err;

  const auto rows = Rows(csv.out);
  // Two days hold 288 steps of 10 minutes, and both ends are printed, which makes 289.
  ASSERT_EQ(rows.size(), 289u);
  std::size_t on = 0;
  for (const auto& row : rows) {
    for (int m = 0; m < preciseMoonCount; ++m) {
      for (const char* flag : {".transiting", ".occulted", ".eclipsed", ".shadowOnGlobe"}) {
        on += row.at(std::string(PreciseMoonName(m)) + flag) == "1";
      }
    }
  }
  // Without a single flag set, the comparison of counts below would prove nothing.
  EXPECT_GT(on, 0u);
  const auto Count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = js.out.find(text); at != std::string::npos; at = js.out.find(text, at + 1)) ++n;
    return n;
  };
  // Counting bare ":true" and ":false" works as long as the flags are the only booleans in a
  // record; another one would upset both sums.
  EXPECT_EQ(Count(":true"), on);
  // Eight moons with four flags each give 32 per record, 289 * 32 = 9248 in all.
  EXPECT_EQ(Count(":true") + Count(":false"), rows.size() * 32);
  EXPECT_EQ(js.out.substr(0, 2), "[\n");
  EXPECT_NE(js.out.find("\"moons\":{\"Mimas\":{\"eastRadii\":"), std::string::npos);
  EXPECT_NE(js.out.find("},\"Iapetus\":{\"eastRadii\":"), std::string::npos);
  EXPECT_EQ(Count("{\"ut\":"), rows.size());
}

// The series steps through the range in one go, and the command's rows must equal it bit for bit.
// A seam between pieces, or a thread that started from a slightly different state, would show as a
// differing row.
TEST(PreciseEphemerisCommand, ARangeMadeInPiecesReadsBackToOneSeriesThroughIt) {
  // A day and a bit at 1-minute steps, several pieces made on as many
  // threads: over the leap second of 2016 December 31 four hours in, and
  // outside the planets' tables, where each thread fits granules from the
  // theories, over the change of TT - UTC at 1850 February 1.
  for (const char* from : {"2016-12-31 20:00", "1850-01-31 20:00"}) {
    const std::string to = std::string(from).substr(0, 4) == "2016" ? "2017-01-01 23:59" : "1850-02-01 23:59";
    const CommandRun csv = Ephemeris({"--model", "precise", "--ut", from, "--to", to, "--step", "1"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    const auto rows = Rows(csv.out);
    // From 20:00 to 23:59 the next day is 27 h 59 min, or 1679 steps, and the first row makes
    // 1680. Both ranges have this length.
    ASSERT_EQ(rows.size(), 1680u);
    // The start is read back from the first row, so the series begins at the very double the
    // command used. The step is in days.
    PreciseEphemerisSeries series(Read(rows[0].at("julianDate")), 1.0 / 1440);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // Next is called once per row and before any check, which keeps the series and the rows in
      // step.
      const PreciseEphemeris& e = series.Next();
      // The comparisons gather in one flag, so a difference stops the test at its first row with
      // one message rather than many.
      bool same = Read(rows[k].at("julianDate")) == e.julianDateUt &&
                  Read(rows[k].at("deltaTSeconds")) == e.deltaTSeconds &&
                  Read(rows[k].at("rightAscensionDeg")) == e.rightAscensionDeg;
      for (int m = 0; m < preciseMoonCount; ++m) {
        const std::string name(PreciseMoonName(m));
        same = same && Read(rows[k].at(name + ".eastRadii")) == e.moons[m].eastRadii &&
               Read(rows[k].at(name + ".towardEarthRadii")) == e.moons[m].towardEarthRadii;
      }
      ASSERT_TRUE(same) << "row " << k << " " << rows[k].at("ut");
    }
    // Four hours after 20:00 is row 240, at midnight; row 239 is 23:59. The change must fall
    // exactly between them, which shows that the range really crosses it.
    EXPECT_NE(rows[239].at("deltaTSeconds"), rows[240].at("deltaTSeconds")) << from;
  }

  const std::vector<std::string> range = {"--model", "precise", "--ut", "2016-12-31 20:00",
                                          "--to", "2017-01-01 23:59", "--step", "1"};
  const std::size_t records = 1680;
  // In JSON the pieces join as one array: each record opens on a line of
  // its own, after a comma but for the first.
  std::vector<std::string> json = range;
  json.insert(json.end(), {"--format", "json"});
  const CommandRun js = Ephemeris(json);
  ASSERT_EQ(js.code, 0) << js.err;
  const auto Count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = js.out.find(text); at != std::string::npos; at = js.out.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(js.out.substr(0, 9), "[\n{\"ut\":\"");
  EXPECT_EQ(Count("\n{\"ut\":"), records);
  // The three braces close the last moon, the moons and the record. Only the gaps between records
  // have the comma, hence one fewer than there are records: 1679.
  EXPECT_EQ(Count("}}},\n{\"ut\":"), records - 1);
  // The last record is followed by the closing bracket without a comma, which JSON would not
  // allow.
  EXPECT_EQ(js.out.substr(js.out.size() - 6), "}}}\n]\n");
}

TEST(PreciseEphemerisCommand, AnOutputThatFailsIsSaidAndEndsTheRun) {
  // A stream that takes so many characters, then fails: in the header of
  // one moment, after some records of a year.
  struct Full : std::streambuf {
    explicit Full(std::streamsize bytes) : room(bytes) {}
    std::streamsize room;
    // A write larger than the room left is refused whole, and the short count makes the ostream
    // set its bad bit.
    std::streamsize xsputn(const char*, std::streamsize n) override {
      if (n > room) return 0;
      room -= n;
      return n;
    }
    // No buffer is ever set, so each single character put comes here and uses up one of the room.
    int overflow(int c) override { return room-- > 0 ? c : traits_type::eof(); }
  };
  // The first end equals the start, so there is one moment and the 500 characters run out in the
  // header. The second range is 365 days of 1440 minutes, 525,601 records, far more than 200,000
  // characters hold.
  for (const auto& [to, room] : {std::pair{"2026-12-24 03:00", 500}, std::pair{"2027-12-24 03:00", 200'000}}) {
    Full full(room);
    std::ostream out(&full);
    std::ostringstream err;
    const std::vector<std::string> args = {"--model", "precise", "--ut", "2026-12-24 03:00", "--to", to, "--step", "1"};
    // The command is called directly because the failing stream has to be its output.
    EXPECT_EQ(RunEphemerisCommand(args, out, err), 1) << to;
    // The whole error text is compared, so the failure must be reported once and nothing else
    // said.
    EXPECT_EQ(err.str(), "talven ephemeris: the output could not be written\n") << to;
  }
}

TEST(PreciseEphemerisCommand, StepsThroughTheGregorianCalendar) {
  // 2100 is no leap year: February 28 is followed by March 1.
  const CommandRun run = Ephemeris(
      {"--model", "precise", "--ut", "2100-02-28 23:59", "--to", "2100-03-01 00:01", "--step", "1"});
  ASSERT_EQ(run.code, 0) << run.err;
  const auto rows = Rows(run.out);
  // A February 29 in between would add 1440 rows to these three.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("ut"), "2100-02-28 23:59");
  EXPECT_EQ(rows[1].at("ut"), "2100-03-01 00:00");
  EXPECT_EQ(rows[2].at("ut"), "2100-03-01 00:01");
  // Julian days begin at noon, so midnight ends in .5.
  EXPECT_EQ(Read(rows[1].at("julianDate")), 2488128.5);
}

// The missing day is tried as a start, as the end of a range whose start is good, and in 1900, the
// other century year without one. args[3] is the value of --ut, which tells the cases apart.
TEST(PreciseEphemerisCommand, ADateTheGregorianCalendarLacksIsRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--model", "precise", "--ut", "2100-02-29 00:00"},
        std::vector<std::string>{"--model", "precise", "--ut", "2100-02-28 00:00", "--to", "2100-02-29 00:00",
                                 "--step", "60"},
        std::vector<std::string>{"--model", "precise", "--ut", "1900-02-29 12:00"}}) {
    const CommandRun run = Ephemeris(args);
    EXPECT_EQ(run.code, 2) << args[3];
    EXPECT_EQ(run.out, "") << args[3];
    EXPECT_NE(run.err.find("is not a date of the Gregorian calendar"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  const CommandRun bad = Ephemeris({"--model", "exact", "--ut", "2026-12-24 03:00"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "talven ephemeris: --model \"exact\" is none of classic, precise\n");
}

// Two of the four rows lie before 1900, yet there is one notice, naming the first of them, and the
// exit code stays 0.
TEST(PreciseEphemerisCommand, OutsideItsSpanItStillPrintsAndSaysSoOnce) {
  const CommandRun run = Ephemeris(
      {"--model", "precise", "--ut", "1899-12-31 23:58", "--to", "1900-01-01 00:01", "--step", "1"});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(Rows(run.out).size(), 4u);
  EXPECT_EQ(run.err,
            "talven ephemeris: the precise model's accuracy is not known before 1900 or after 2100 "
            "(1899-12-31 23:58)\n");
  // The edge is exact to the minute: the last minute of 2100 is still quiet, and the next one
  // brings the notice.
  EXPECT_EQ(Ephemeris({"--model", "precise", "--ut", "2100-12-31 23:59"}).err, "");
  EXPECT_NE(Ephemeris({"--model", "precise", "--ut", "2101-01-01 00:00"}).err, "");
}

TEST(PreciseEphemerisCommand, WithoutAMomentTakesTheComputersClock) {
  // With the offset 0 the universal moment is the local one, to the minute;
  // tried again when a minute turns during the run.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The clock is read on both sides of the run. Only if both readings show the same date and
    // minute is it certain which minute the command saw.
    const platform::ClockReading before = platform::ReadLocalClock();
    const CommandRun run = Ephemeris({"--model", "precise", "--offset", "0"});
    const platform::ClockReading after = platform::ReadLocalClock();
    ASSERT_EQ(run.code, 0) << run.err;
    if (before.date != after.date || before.time.substr(0, 5) != after.time.substr(0, 5)) continue;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 1u);
    // "MM-DD-YYYY" and "HH:MM:SS" against "YYYY-MM-DD HH:MM".
    const std::string expected = before.date.substr(6, 4) + "-" + before.date.substr(0, 2) + "-" +
                                 before.date.substr(3, 2) + " " + before.time.substr(0, 5);
    EXPECT_EQ(rows[0].at("ut"), expected);
    return;
  }
  FAIL() << "the minute turned in every attempt";
}

TEST(PreciseEphemerisCommand, ClassicStaysTheDefault) {
  const CommandRun plain = Ephemeris({"--ut", "2026-12-24 03:00", "--to", "2026-12-24 05:00", "--step", "30"});
  const CommandRun classic =
      Ephemeris({"--model", "classic", "--ut", "2026-12-24 03:00", "--to", "2026-12-24 05:00", "--step", "30"});
  // Two failed runs could also have equal output, so both exit codes are checked before the texts
  // are compared.
  ASSERT_EQ(plain.code, 0);
  EXPECT_EQ(classic.code, 0);
  EXPECT_EQ(plain.out, classic.out);
  // A column that only the precise model prints must be absent; otherwise both runs could agree on
  // the wrong model.
  EXPECT_EQ(plain.out.find("Mimas.eastRadii"), std::string::npos);
}

}  // namespace
}  // namespace talven
