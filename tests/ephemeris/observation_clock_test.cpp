/*
 * Pins down the clock's calendar arithmetic with exact expected values and a sweep over range
 * edges. Local fields and an offset go into an ObservationClock, and NormaliseCalendar then
 * corrects the local fields in place and derives the universal ones from them. Month lengths come
 * from MonthLength, which the sweep also uses to judge the result, so its own table test underpins
 * the others. The last test enters through ReadSystemClock, which fills the local fields from two
 * texts and normalises them in the same call.
 */
#include "ephemeris/observation_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace talven {
namespace {

// Serves both as input and as expected result. The tables fill it by position, so the order of the
// members matters.
struct Fields {
  float year, month, day, hour, minute, second;
};

ObservationClock LocalClock(const Fields& local, float hoursToUniversal) {
  ObservationClock clock;
  clock.localYear = local.year;
  clock.localMonth = local.month;
  clock.localDay = local.day;
  clock.localHour = local.hour;
  clock.minute = local.minute;
  clock.second = local.second;
  clock.hoursToUniversal = hoursToUniversal;
  return clock;
}

std::string Describe(const ObservationClock& c) {
  return "local " + std::to_string(c.localYear) + "-" + std::to_string(c.localMonth) + "-" +
         std::to_string(c.localDay) + " " + std::to_string(c.localHour) + ":" + std::to_string(c.minute) +
         ":" + std::to_string(c.second) + " ut " + std::to_string(c.utYear) + "-" +
         std::to_string(c.utMonth) + "-" + std::to_string(c.utDay) + " " + std::to_string(c.utHour);
}

TEST(MonthLength, FollowsTheLeapRuleWithoutCenturies) {
  struct Case {
    float month, year, days;
  };
  const Case cases[] = {
      {1, 2003, 31},  {2, 2003, 28},  {3, 2003, 31},  {4, 2003, 30},  {5, 2003, 31},
      {6, 2003, 30},  {7, 2003, 31},  {8, 2003, 31},  {9, 2003, 30},  {10, 2003, 31},
      {11, 2003, 30}, {12, 2003, 31}, {2, 2004, 29},  {2, 2000, 29},
      // No century rule: 1900 and 2100 are leap years.
      {2, 1900, 29}, {2, 2100, 29},
      // Out-of-range months fall in the last row: 31 days.
      {0, 2003, 31},  {13, 2003, 31}, {-1, 2004, 31}, {2.5f, 2004, 31},
      // A fractional year is no multiple of four.
      {2, 2004.5f, 28},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthLength(c.month, c.year), c.days) << "month " << c.month << " year " << c.year;
  }
}

TEST(NormaliseCalendar, CarriesAcrossDaysMonthsAndYears) {
  struct Case {
    const char* what;
    Fields local;
    float hoursToUniversal;
    Fields wantLocal;
    // No minute or second here, since the clock keeps a single pair for both times.
    std::array<float, 4> wantUt;  // year, month, day, hour
  };
  // The surplus over the month's length becomes the new day: 30 February gives 30 - 29 = 1 March
  // in 2004 but 30 - 28 = 2 March in 2003.
  const Case cases[] = {
      {"new year by the offset", {1999, 12, 31, 23, 30, 0}, 1, {1999, 12, 31, 23, 30, 0}, {2000, 1, 1, 0}},
      {"back into a leap February", {2004, 3, 1, 0, 30, 0}, -1, {2004, 3, 1, 0, 30, 0}, {2004, 2, 29, 23}},
      {"back into a common February", {2003, 3, 1, 0, 30, 0}, -1, {2003, 3, 1, 0, 30, 0}, {2003, 2, 28, 23}},
      {"29 February 1900 is a date", {1900, 2, 29, 12, 0, 0}, 0, {1900, 2, 29, 12, 0, 0}, {1900, 2, 29, 12}},
      {"29 February 2100 is a date", {2100, 2, 29, 12, 0, 0}, 0, {2100, 2, 29, 12, 0, 0}, {2100, 2, 29, 12}},
      {"30 February of a leap year", {2004, 2, 30, 12, 0, 0}, 0, {2004, 3, 1, 12, 0, 0}, {2004, 3, 1, 12}},
      {"30 February of a common year", {2003, 2, 30, 12, 0, 0}, 0, {2003, 3, 2, 12, 0, 0}, {2003, 3, 2, 12}},
      {"day 0 of January", {2003, 1, 0, 12, 0, 0}, 0, {2002, 12, 31, 12, 0, 0}, {2002, 12, 31, 12}},
      {"31 April", {2003, 4, 31, 12, 0, 0}, 0, {2003, 5, 1, 12, 0, 0}, {2003, 5, 1, 12}},
      {"31 June", {2003, 6, 31, 12, 0, 0}, 0, {2003, 7, 1, 12, 0, 0}, {2003, 7, 1, 12}},
      {"a fractional offset", {2003, 5, 10, 20, 10, 0}, 5.5f, {2003, 5, 10, 20, 10, 0}, {2003, 5, 11, 1.5f}},
      {"seconds carry to the new year", {2003, 12, 31, 23, 59, 60}, 0, {2004, 1, 1, 0, 0, 0}, {2004, 1, 1, 0}},
      {"seconds borrow to the old year", {2004, 1, 1, 0, 0, -1}, 0, {2003, 12, 31, 23, 59, 59}, {2003, 12, 31, 23}},
      // Only one unit per call: 130 minutes become 70 and one hour.
      {"far out of range", {2003, 5, 10, 12, 130, 0}, 0, {2003, 5, 10, 13, 70, 0}, {2003, 5, 10, 13}},
  };
  for (const Case& c : cases) {
    ObservationClock clock = LocalClock(c.local, c.hoursToUniversal);
    NormaliseCalendar(clock);
    const Fields got{clock.localYear, clock.localMonth, clock.localDay, clock.localHour, clock.minute, clock.second};
    EXPECT_EQ(got.year, c.wantLocal.year) << c.what;
    EXPECT_EQ(got.month, c.wantLocal.month) << c.what;
    EXPECT_EQ(got.day, c.wantLocal.day) << c.what;
    EXPECT_EQ(got.hour, c.wantLocal.hour) << c.what;
    EXPECT_EQ(got.minute, c.wantLocal.minute) << c.what;
    EXPECT_EQ(got.second, c.wantLocal.second) << c.what;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array<float, 4>{clock.utYear, clock.utMonth, clock.utDay, clock.utHour}), c.wantUt) << c.what;
  }
}

// One unit of excess in any one field, over in-range moments at the edges of
// their ranges and offsets of less than a day, always ends in range.
TEST(NormaliseCalendar, OneUnitOfExcessEndsInRange) {
  const std::vector<float> years = {1900, 2003, 2004};
  // Multiples of a quarter hour are exact in a float, so the range checks below meet no rounding.
  const std::vector<float> offsets = {-23.5f, -5, 0, 5.5f, 23.75f};
  int checked = 0;
  for (float year : years) {
    for (float month = 1; month <= 12; ++month) {
      for (float day : {1.0f, MonthLength(month, year)}) {
        for (float hour : {0.0f, 23.0f}) {
          for (float minute : {0.0f, 59.0f}) {
            for (float second : {0.0f, 59.0f}) {
              // The index picks second, minute, hour, day or month, the order shared by the three
              // arrays below.
              for (int field = 0; field < 5; ++field) {
                for (int direction : {-1, 1}) {
                  Fields f{year, month, day, hour, minute, second};
                  float* target[] = {&f.second, &f.minute, &f.hour, &f.day, &f.month};
                  const float low[] = {0, 0, 0, 1, 1};
                  // The day's limit is that of the month before it is disturbed. A month pushed to
                  // 0 or 13 ends as December or January, where day 31 still fits.
                  const float high[] = {59, 59, 23, MonthLength(month, year), 12};
                  *target[field] = direction < 0 ? low[field] - 1 : high[field] + 1;
                  for (float offset : offsets) {
                    // Built anew for each offset, because NormaliseCalendar changes the clock it
                    // is given.
                    ObservationClock clock = LocalClock(f, offset);
                    NormaliseCalendar(clock);
                    ++checked;
                    // The universal hour is tested against 24, not 23, because an offset may leave
                    // a fraction: hour 0 with 23.75 gives 23.75.
                    const bool inRange =
                        clock.second >= 0 && clock.second <= 59 && clock.minute >= 0 && clock.minute <= 59 &&
                        clock.localHour >= 0 && clock.localHour <= 23 && clock.localMonth >= 1 &&
                        clock.localMonth <= 12 && clock.localDay >= 1 &&
                        clock.localDay <= MonthLength(clock.localMonth, clock.localYear) && clock.utHour >= 0 &&
                        clock.utHour < 24 && clock.utMonth >= 1 && clock.utMonth <= 12 && clock.utDay >= 1 &&
                        clock.utDay <= MonthLength(clock.utMonth, clock.utYear);
                    ASSERT_TRUE(inRange) << Describe(clock) << " offset " << offset;
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  // Guards against loops that silently run empty; the full sweep is 3 * 12 * 16 * 50 = 28800
  // clocks.
  EXPECT_GT(checked, 10000);
}

TEST(ReadSystemClock, TakesTheFieldsDigitByDigitThenNormalises) {
  ObservationClock clock;
  // Must be set before the read, which already uses it to work out the universal fields.
  clock.hoursToUniversal = 1;
  ReadSystemClock(clock, {"12-31-1999", "23:59:59"});
  EXPECT_EQ(clock.localMonth, 12);
  EXPECT_EQ(clock.localDay, 31);
  EXPECT_EQ(clock.localYear, 1999);
  EXPECT_EQ(clock.localHour, 23);
  EXPECT_EQ(clock.minute, 59);
  EXPECT_EQ(clock.second, 59);
  EXPECT_EQ((std::array<float, 4>{clock.utYear, clock.utMonth, clock.utDay, clock.utHour}),
            (std::array<float, 4>{2000, 1, 1, 0}));

  // Separators are not looked at; non-digits count as code - 48; a short
  // text reads as zeros past its end instead of outside it.
  ObservationClock odd;
  // No offset is set for this clock, so the checks keep to the local fields and the minute.
  ReadSystemClock(odd, {"05/06/2003", "1a"});
  EXPECT_EQ(odd.localMonth, 5);
  EXPECT_EQ(odd.localYear, 2003);
  EXPECT_EQ(odd.minute, 0);
  // "1a" is hour 10 + 49 = 59, carried into the next day only once.
  EXPECT_EQ(odd.localHour, 59 - 24);
  // Day 6 from the text plus the one carried day; the hour stays out of range at 35.
  EXPECT_EQ(odd.localDay, 7);
}

}  // namespace
}  // namespace talven
