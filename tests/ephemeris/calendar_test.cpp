// The two calendars: the program's own, which the compact model's ranges
// step through, and the Gregorian one of the precise model and the events,
// with the texts both are written in.
#include "ephemeris/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ephemeris/observation_clock.h"

namespace talven {
namespace {

TEST(Calendar, NumbersAreZeroPaddedAndMinutesWrittenInBothForms) {
  struct Case {
    std::int64_t value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {5, 4, "0005"}, {0, 2, "00"}, {-7, 2, "-07"}, {12345, 4, "12345"}, {-123, 2, "-123"},
      {std::numeric_limits<std::int64_t>::min(), 1, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    std::string text = "x";
    AppendZeroPadded(text, c.value, c.width);
    EXPECT_EQ(text, std::string("x") + c.text) << c.value;
  }
  EXPECT_EQ(CalendarMinuteText({2027, 1, 3, 8, 5}), "2027-01-03 08:05");
  EXPECT_EQ(CalendarMinuteText({10000, 12, 31, 23, 59}), "10000-12-31 23:59");
  EXPECT_EQ(CalendarStampText({2027, 1, 3, 8, 5}), "20270103T080500Z");
  EXPECT_EQ(UniversalMomentText({900, 2, 29, 0, 0}), "0900-02-29 00:00");
}

// Every minute count comes back from its moment, and the moment's fields
// stay within their ranges: the carries of one minute more run through
// hours, days, months and years.
TEST(Calendar, ProgramCalendarMinutesAndMomentsRoundTrip) {
  const std::int64_t first = ProgramCalendarMinute({1890, 1, 1, 0, 0});
  const std::int64_t last = ProgramCalendarMinute({2110, 1, 1, 0, 0});
  // A step prime to the minutes of an hour and a day, so that the samples
  // fall on every hour, minute and day of the month in turn.
  for (std::int64_t minute = first; minute <= last; minute += 7919) {
    for (const std::int64_t k : {minute, minute + 1}) {
      const UniversalMoment m = ProgramCalendarMoment(k);
      ASSERT_EQ(ProgramCalendarMinute(m), k) << UniversalMomentText(m);
      ASSERT_TRUE(m.month >= 1 && m.month <= 12 && m.day >= 1 && m.day <= MonthLength(m.month, m.year) &&
                  m.hour >= 0 && m.hour <= 23 && m.minute >= 0 && m.minute <= 59)
          << UniversalMomentText(m);
    }
  }
  // Every fourth year has a 29 February, 1900 and 2100 too.
  for (const float year : {1900.0f, 2000.0f, 2100.0f}) {
    const UniversalMoment leapDay = ProgramCalendarMoment(ProgramCalendarMinute({year, 2, 28, 23, 59}) + 1);
    EXPECT_EQ(UniversalMomentText(leapDay), UniversalMomentText({year, 2, 29, 0, 0}));
  }
  EXPECT_EQ(UniversalMomentText(ProgramCalendarMoment(ProgramCalendarMinute({2003, 12, 31, 23, 59}) + 1)),
            "2004-01-01 00:00");
}

TEST(Calendar, TheClocksUniversalMomentIsTakenToTheNearestMinute) {
  ObservationClock clock;
  clock.utYear = 2003;
  clock.utMonth = 12;
  clock.utDay = 31;
  clock.utHour = 23.5f;  // an offset of half an hour
  clock.minute = 40;
  EXPECT_EQ(UniversalMomentText(*ClockUniversalMoment(clock)), "2004-01-01 00:10");
  clock.utHour = 22.999999f;  // single precision's residue of a whole hour
  clock.minute = 0;
  EXPECT_EQ(UniversalMomentText(*ClockUniversalMoment(clock)), "2003-12-31 23:00");
  clock.utDay = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(ClockUniversalMoment(clock));
  clock.utDay = 1;
  clock.utYear = 2e7f;
  EXPECT_FALSE(ClockUniversalMoment(clock));
}

TEST(Calendar, GregorianMinutesRoundAndCarry) {
  struct Case {
    double julianDate;
    const char* text;
  };
  const Case cases[] = {
      {*GregorianJulianDate(2027, 1, 3, 18, 42), "2027-01-03 18:42"},
      {*GregorianJulianDate(2027, 1, 3, 18, 42) + 29.0 / 86400, "2027-01-03 18:42"},
      {*GregorianJulianDate(2027, 1, 3, 18, 42) + 31.0 / 86400, "2027-01-03 18:43"},
      {*GregorianJulianDate(2026, 12, 31, 23, 59) + 45.0 / 86400, "2027-01-01 00:00"},
      {*GregorianJulianDate(2028, 2, 28, 23, 59) + 59.0 / 86400, "2028-02-29 00:00"},
      {*GregorianJulianDate(2100, 2, 28, 23, 59) + 59.0 / 86400, "2100-03-01 00:00"},
      {*GregorianJulianDate(1900, 1, 1, 0, 0) - 20.0 / 86400, "1900-01-01 00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(MinuteText(c.julianDate), c.text);
  // Dates the calendar lacks.
  EXPECT_FALSE(GregorianJulianDate(2100, 2, 29, 0, 0));
  EXPECT_FALSE(GregorianJulianDate(2027, 2, 30, 0, 0));
  EXPECT_TRUE(GregorianJulianDate(2000, 2, 29, 0, 0));
  const auto [first, next] = GregorianMonth(2027, 12);
  EXPECT_EQ(MinuteText(*first), "2027-12-01 00:00");
  EXPECT_EQ(MinuteText(*next), "2028-01-01 00:00");
  EXPECT_FALSE(GregorianMonth(2027, 13).first);
  EXPECT_EQ(GregorianMonthOf(*GregorianJulianDate(2027, 12, 31, 23, 59) + 40.0 / 86400), (std::pair{2028, 1}));
}

// Minutes counted from Modified Julian Day 0 and the Julian dates they
// stand for agree, on both sides of the count's start.
TEST(Calendar, GregorianMinuteCountsAndTheirTexts) {
  EXPECT_EQ(GregorianMinuteText(0), "1858-11-17 00:00");
  EXPECT_EQ(GregorianMinuteText(-1), "1858-11-16 23:59");
  EXPECT_EQ(GregorianMinuteText(*GregorianMinute({2100, 3, 1, 12, 30})), "2100-03-01 12:30");
  EXPECT_FALSE(GregorianMinute({2100, 2, 29, 0, 0}));
  // Exact in binary: a Julian date near 2.46e6 holds a minute to 1e-10 days.
  const std::int64_t minute = *GregorianMinute({2027, 1, 3, 18, 42});
  EXPECT_NEAR(GregorianMinuteJulianDate(minute), *GregorianJulianDate(2027, 1, 3, 18, 42), 1e-9);
  EXPECT_EQ(MinuteText(GregorianMinuteJulianDate(minute)), GregorianMinuteText(minute));
}

}  // namespace
}  // namespace talven
