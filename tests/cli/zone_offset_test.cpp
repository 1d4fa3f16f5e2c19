// The commands without --offset and without a configuration file, run as a
// newcomer runs them: the real binary in a folder of its own under a time
// zone other than UT.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/shell_test_support.h"

namespace talven {
namespace {

struct BinaryRun {
  int code = -1;
  std::string out;
  std::string err;
};

BinaryRun RunUnder(const std::string& zone, const std::filesystem::path& dir, const std::string& arguments) {
  const std::string command = "cd '" + dir.string() + "' && TZ='" + zone + "' timeout 60 '" + TALVEN_BINARY + "' " +
                              arguments + " >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  BinaryRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = test::ReadFile(dir / "stdout.txt");
  run.err = test::ReadFile(dir / "stderr.txt");
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// "HH:MM" of UT now, as the ephemeris writes it, and as the table's
// "Univ. Time" writes it (hour and minute without leading zeros).
struct UtNow {
  std::string ephemerisMinute;  // "2027-01-04 02:13"
  std::string tableTime;        // " 2:13"
};

UtNow ReadUtNow() {
  const std::time_t now = std::time(nullptr);
  std::tm ut{};
  gmtime_r(&now, &ut);
  char minute[32];
  std::strftime(minute, sizeof minute, "%Y-%m-%d %H:%M", &ut);
  char time[16];
  std::snprintf(time, sizeof time, "%2d:%2d", ut.tm_hour, ut.tm_min);
  return {minute, time};
}

TEST(ZoneOffset, TableAndSnapshotAtAGivenMomentTakeTheZonesOffsetThen) {
  const std::filesystem::path dir = test::FreshDirectory("zone_offset_given");
  struct Case {
    const char* zone;
    const char* ut;
    const char* localLine;    // the table's row 2
    const char* screenLocal;  // the screen's line of local time
  };
  const Case cases[] = {
      {"America/New_York", "2027-01-04 00:47", "          Local Date:  1/ 3/2027    Univ. Date:  1/ 4/2027",
       "LT: 19:47: 0   1/ 3/2027"},
      {"America/New_York", "2027-07-04 00:47", "          Local Date:  7/ 3/2027    Univ. Date:  7/ 4/2027",
       "LT: 20:47: 0   7/ 3/2027"},
      {"Asia/Kolkata", "2027-01-03 20:47", "          Local Date:  1/ 4/2027    Univ. Date:  1/ 3/2027",
       "LT:  2:17: 0   1/ 4/2027"},
      // With TZ at UT, as today.
      {"UTC", "2027-01-04 00:47", "          Local Date:  1/ 4/2027    Univ. Date:  1/ 4/2027",
       "LT:  0:47: 0   1/ 4/2027"},
  };
  for (const Case& c : cases) {
    const BinaryRun table = RunUnder(c.zone, dir, std::string("table --ut '") + c.ut + "'");
    ASSERT_EQ(table.code, 0) << table.err;
    ASSERT_GE(Lines(table.out).size(), 3u);
    EXPECT_EQ(Lines(table.out)[1], c.localLine) << c.zone << ' ' << c.ut;

    const BinaryRun snapshot = RunUnder(c.zone, dir, std::string("snapshot --ut '") + c.ut + "' -o s.png --text s.txt");
    ASSERT_EQ(snapshot.code, 0) << snapshot.err;
    EXPECT_NE(test::ReadFile(dir / "s.txt").find(c.screenLocal), std::string::npos) << c.zone << ' ' << c.ut;
  }

  // A configuration file that holds an offset is taken, whatever the zone.
  test::WriteFile(dir / "TALVEN1.CFG", "Observer\r\n 0 \r\n");
  const BinaryRun kept = RunUnder("America/New_York", dir, "table --ut '2027-01-04 00:47'");
  ASSERT_GE(Lines(kept.out).size(), 3u);
  EXPECT_EQ(Lines(kept.out)[1], "          Local Date:  1/ 4/2027    Univ. Date:  1/ 4/2027");
}

// Without --ut the commands read the computer's clock, local time: the UT
// they print is the true one.
TEST(ZoneOffset, TheClocksMomentIsTheTrueUt) {
  const std::filesystem::path dir = test::FreshDirectory("zone_offset_now");
  for (const char* zone : {"America/New_York", "Asia/Kolkata", "Asia/Kathmandu"}) {
    for (int attempt = 0;; ++attempt) {
      const UtNow before = ReadUtNow();
      const BinaryRun table = RunUnder(zone, dir, "table");
      const BinaryRun ephemeris = RunUnder(zone, dir, "ephemeris --format csv");
      const BinaryRun precise = RunUnder(zone, dir, "ephemeris --format csv --model precise");
      if (ReadUtNow().ephemerisMinute != before.ephemerisMinute && attempt < 3) continue;  // a minute passed
      ASSERT_GE(Lines(table.out).size(), 3u) << table.err;
      EXPECT_NE(Lines(table.out)[2].find("Univ. Time:  " + before.tableTime + ":"), std::string::npos)
          << zone << '\n' << Lines(table.out)[2];
      for (const BinaryRun* run : {&ephemeris, &precise}) {
        ASSERT_GE(Lines(run->out).size(), 2u) << run->err;
        EXPECT_EQ(Lines(run->out)[1].substr(0, 16), before.ephemerisMinute) << zone;
      }
      break;
    }
  }
}

// The events' local column: the zone's time where it is not UT, none as
// today where it is.
TEST(ZoneOffset, EventsShowTheZonesLocalTime) {
  const std::filesystem::path dir = test::FreshDirectory("zone_offset_events");
  const std::string range = "events --from '2027-01-10 00:00' --to '2027-01-10 06:00' --format csv";
  const BinaryRun newYork = RunUnder("America/New_York", dir, range);
  ASSERT_EQ(newYork.code, 0) << newYork.err;
  ASSERT_GE(Lines(newYork.out).size(), 2u);
  EXPECT_EQ(Lines(newYork.out)[0].substr(0, 9), "ut,local,");
  EXPECT_EQ(Lines(newYork.out)[1].substr(0, 34), "2027-01-10 00:27,2027-01-09 19:27,");

  const BinaryRun ut = RunUnder("UTC", dir, range);
  ASSERT_GE(Lines(ut.out).size(), 2u);
  EXPECT_EQ(Lines(ut.out)[0].find("local"), std::string::npos) << Lines(ut.out)[0];
}

}  // namespace
}  // namespace talven
