/*
 * Checks how a typed date and a typed offset are turned into numbers, how a moment fills the
 * clock's local and universal fields, and where the offset comes from when several sources could
 * give one. Throughout, the offset is universal minus local time, so places west of Greenwich have
 * positive hours. The parsing and clock cases are plain tables, while the offset cases also depend
 * on the process's TZ variable and on a configuration file rewritten between checks. Their steps
 * therefore have to run in the order written.
 */
#include "shell/moment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "ephemeris/calendar.h"
#include "shell/config_file.h"
#include "shell_test_support.h"

namespace talven {
namespace {

TEST(ParseUniversalMoment, ReadsTheDateAndTime) {
  struct Case {
    const char* text;
    std::array<float, 5> fields;  // year, month, day, hour, minute
  };
  const Case cases[] = {
      {"1994-01-01 00:00", {1994, 1, 1, 0, 0}},
      {"2003-12-31T23:59", {2003, 12, 31, 23, 59}},
      {"1900-02-29 12:30", {1900, 2, 29, 12, 30}},  // the program's calendar has it
      {"0001-03-01 06:07", {1, 3, 1, 6, 7}},
  };
  for (const Case& c : cases) {
    const std::optional<UniversalMoment> m = ParseUniversalMoment(c.text);
    ASSERT_TRUE(m) << c.text;
    EXPECT_EQ((std::array<float, 5>{m->year, m->month, m->day, m->hour, m->minute}), c.fields) << c.text;
  }
}

// Fields have fixed widths and nothing may stand before or after them. The day is checked against
// its month and year: 31 April fails, and so does 29 February 2003, as 2003 does not divide by
// four.
TEST(ParseUniversalMoment, RefusesMalformedText) {
  for (const char* text : {"", "1994-01-01", "1994-01-01 00:00:00", "94-01-01 00:00", "1994/01/01 00:00",
                           "1994-01-01x00:00", "1994-1-01 00:00", "1994-01-01 0:000", "1994-00-01 00:00",
                           "1994-13-01 00:00", "1994-01-00 00:00", "1994-04-31 00:00", "2003-02-29 00:00",
                           "1994-01-01 24:00", "1994-01-01 00:60", "1994-01-01 -1:00", " 1994-01-01 00:00",
                           "199a-01-01 00:00"}) {
    EXPECT_FALSE(ParseUniversalMoment(text)) << '"' << text << '"';
  }
}

// The dialog's way: universal fields as given, local = universal - offset,
// second 0, then the calendar carries the local fields into range.
TEST(SetUniversalMoment, DerivesLocalTimeLikeTheDateDialog) {
  struct Case {
    UniversalMoment moment;
    float offset;
    std::array<float, 4> local;  // year, month, day, hour
  };
  // First case: hour 0 - 5 = -5, which becomes 19 on the day before and so crosses into 2002.
  // Second: 23 + 2 = 25, which is 1 on 1 March. Third: 2 - 5.5 = -3.5, or 20.5 on 29 February of a
  // leap year; the half hour stays in the local hour and leaves the minute alone.
  const Case cases[] = {
      {{2003, 1, 1, 0, 30}, 5, {2002, 12, 31, 19}},
      {{2003, 2, 28, 23, 10}, -2, {2003, 3, 1, 1}},
      {{2004, 3, 1, 2, 0}, 5.5f, {2004, 2, 29, 20.5f}},
  };
  for (const Case& c : cases) {
    ObservationClock clock;
    clock.hoursToUniversal = c.offset;
    // Not zero, so that the check below proves the second is reset.
    clock.second = 42;
    SetUniversalMoment(clock, c.moment);
    EXPECT_EQ((std::array<float, 4>{clock.localYear, clock.localMonth, clock.localDay, clock.localHour}), c.local);
    EXPECT_EQ((std::array<float, 5>{clock.utYear, clock.utMonth, clock.utDay, clock.utHour, clock.minute}),
              (std::array<float, 5>{c.moment.year, c.moment.month, c.moment.day, c.moment.hour, c.moment.minute}));
    EXPECT_EQ(clock.second, 0);
  }
}

TEST(ParseHours, TakesDecimalHoursOfLessThanADay) {
  struct Case {
    const char* text;
    std::optional<float> hours;
  };
  // An empty pair of braces is an empty optional, meaning the text is refused.
  const Case cases[] = {
      {"5", 5.0f},     {"-7", -7.0f},   {"+3", 3.0f},        {"5.5", 5.5f},     {"-0.25", -0.25f},
      {"0", 0.0f},     {"23.99", 23.99f}, {"-23.99", -23.99f},
      {"24", {}},      {"-24", {}},     {"100", {}},         {"", {}},          {"five", {}},
      {"5h", {}},      {"1e1", {}},     {"nan", {}},         {"inf", {}},       {"--5", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHours(c.text), c.hours) << '"' << c.text << '"';
}

// The zone is the process's own: TZ is set for the case and put back.
class ZoneOfTheProcess {
 public:
  explicit ZoneOfTheProcess(const char* zone) {
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
  ~ZoneOfTheProcess() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneOfTheProcess(const ZoneOfTheProcess&) = delete;
  ZoneOfTheProcess& operator=(const ZoneOfTheProcess&) = delete;

 private:
  // Empty when TZ was not set at all, which differs from being set to an empty string.
  std::optional<std::string> old_;
};

TEST(ResolveHoursToUniversal, OptionThenConfigurationFileThenTheZoneAtTheMoment) {
  const std::filesystem::path none = test::FreshDirectory("moment-none");
  const std::filesystem::path withFile = test::FreshDirectory("moment-file");
  const std::filesystem::path file = withFile / ConfigFileName();
  const double january = *GregorianJulianDate(2027, 1, 15, 12, 0);
  const double july = *GregorianJulianDate(2027, 7, 15, 12, 0);
  // New York's summer time starts on 14 March 2027 at 02:00 EST, 07:00 UT.
  const double beforeChange = *GregorianJulianDate(2027, 3, 14, 6, 59);
  // With the minute before, this pins the change to its exact side: 06:59 UT gives 5 and 07:00
  // gives 4.
  const double afterChange = *GregorianJulianDate(2027, 3, 14, 7, 0);
  struct Case {
    const char* zone;
    double julianDateUt;
    float hours;
  };
  const Case cases[] = {
      {"UTC", january, 0.0f},
      {"America/New_York", january, 5.0f},
      {"America/New_York", july, 4.0f},
      {"America/New_York", beforeChange, 5.0f},
      {"America/New_York", afterChange, 4.0f},
      {"Asia/Kolkata", january, -5.5f},
      {"Asia/Kathmandu", july, -5.75f},
      {"Australia/Adelaide", january, -10.5f},
      {"Australia/Adelaide", july, -9.5f},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so the former TZ is back before the next case.
    const ZoneOfTheProcess zone(c.zone);
    EXPECT_EQ(ResolveHoursToUniversal(std::nullopt, none, c.julianDateUt), c.hours) << c.zone << ' ' << c.julianDateUt;
    // The values used here for option and file, -3.5, -5 and 2, match no zone's hours in the
    // table, so a pass cannot come from the wrong source.
    EXPECT_EQ(ResolveHoursToUniversal(-3.5f, none, c.julianDateUt), -3.5f) << c.zone;

    // A file that holds an offset is taken as it is, whatever the zone.
    test::WriteFile(file, "Observer\r\n-5 \r\n");
    EXPECT_EQ(ResolveHoursToUniversal(std::nullopt, withFile, c.julianDateUt), -5.0f) << c.zone;
    EXPECT_EQ(ResolveHoursToUniversal(2.0f, withFile, c.julianDateUt), 2.0f) << c.zone;
    EXPECT_EQ(test::ReadFile(file), "Observer\r\n-5 \r\n");  // only read
    // One it cannot use is passed over for the zone.
    test::WriteFile(file, "Observer\r\nsoon\r\n");
    EXPECT_EQ(ResolveHoursToUniversal(std::nullopt, withFile, c.julianDateUt), c.hours) << c.zone;
  }
  // Without a moment, the zone's now: New York's is 4 or 5 at any time.
  const ZoneOfTheProcess zone("America/New_York");
  const float now = ResolveHoursToUniversal(std::nullopt, none, std::nullopt);
  EXPECT_TRUE(now == 4.0f || now == 5.0f) << now;
}

}  // namespace
}  // namespace talven
