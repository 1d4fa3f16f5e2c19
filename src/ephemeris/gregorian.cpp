// Minutes counted in the Gregorian calendar, through ERFA's calendar.
#include <erfa.h>

#include <cmath>

#include "ephemeris/calendar.h"

namespace talven {

namespace {

// The fields of a minute of the day whose midnight is the Julian date
// midnightFirst + midnightSecond (two parts, as ERFA takes dates, so that
// neither loses the other's digits).
CalendarMinute GregorianFields(double midnightFirst, double midnightSecond, std::int64_t minuteOfDay) {
  int year = 0, month = 0, dayOfMonth = 0;
  double fraction = 0;
  eraJd2cal(midnightFirst, midnightSecond, &year, &month, &dayOfMonth, &fraction);
  return {year, month, dayOfMonth, minuteOfDay / 60, minuteOfDay % 60};
}

}  // namespace

std::optional<std::int64_t> GregorianMinute(const UniversalMoment& moment) {
  const auto year = static_cast<int>(moment.year);
  const auto month = static_cast<int>(moment.month);
  const auto day = static_cast<int>(moment.day);
  double zero = 0, modifiedJulianDay = 0;
  // eraCal2jd flags a day beyond the month's end (-3) but computes it all
  // the same; only a date it takes without complaint is one.
  if (eraCal2jd(year, month, day, &zero, &modifiedJulianDay) != 0) return std::nullopt;
  return static_cast<std::int64_t>(modifiedJulianDay) * kMinutesPerDay + static_cast<std::int64_t>(moment.hour) * 60 +
         static_cast<std::int64_t>(moment.minute);
}

std::string GregorianMinuteText(std::int64_t minute) {
  const std::int64_t day = DayOfMinute(minute);
  return CalendarMinuteText(
      GregorianFields(kModifiedJulianDayZeroJulianDate, static_cast<double>(day), minute - day * kMinutesPerDay));
}

CalendarMinute NearestGregorianMinute(double julianDateUt) {
  // Days counted from midnight, so that the minute's rounding carries into
  // the day and on into the month and year.
  const double fromMidnight = julianDateUt + 0.5;
  double day = std::floor(fromMidnight);
  std::int64_t minuteOfDay = std::llround((fromMidnight - day) * static_cast<double>(kMinutesPerDay));
  if (minuteOfDay >= kMinutesPerDay) {
    minuteOfDay -= kMinutesPerDay;
    day += 1;
  }
  return GregorianFields(day, -0.5, minuteOfDay);
}

std::string MinuteText(double julianDateUt) { return CalendarMinuteText(NearestGregorianMinute(julianDateUt)); }

namespace {

// Seconds in a day.
constexpr std::int64_t kSecondsPerDay = 86400;

struct CalendarSecond {
  CalendarMinute minute;
  std::int64_t second = 0;
};

CalendarSecond NearestGregorianSecond(double julianDateUt) {
  const double fromMidnight = julianDateUt + 0.5;
  double day = std::floor(fromMidnight);
  std::int64_t secondOfDay = std::llround((fromMidnight - day) * static_cast<double>(kSecondsPerDay));
  if (secondOfDay >= kSecondsPerDay) {
    secondOfDay -= kSecondsPerDay;
    day += 1;
  }
  return {GregorianFields(day, -0.5, secondOfDay / 60), secondOfDay % 60};
}

}  // namespace

std::string SecondText(double julianDateUt) {
  const CalendarSecond at = NearestGregorianSecond(julianDateUt);
  std::string text = CalendarMinuteText(at.minute);
  text += ':';
  AppendZeroPadded(text, at.second, 2);
  return text;
}

std::string CalendarSecondStampText(double julianDateUt) {
  const CalendarSecond at = NearestGregorianSecond(julianDateUt);
  std::string text = CalendarStampText(at.minute);
  // CalendarStampText ends in the minute's "00Z".
  text.resize(text.size() - 3);
  AppendZeroPadded(text, at.second, 2);
  return text + 'Z';
}

std::optional<double> GregorianJulianDate(int year, int month, int day, int hour, int minute) {
  double zero = 0, days = 0;
  if (eraCal2jd(year, month, day, &zero, &days) != 0) return std::nullopt;
  return zero + days + (hour * 60.0 + minute) / static_cast<double>(kMinutesPerDay);
}

std::pair<std::optional<double>, std::optional<double>> GregorianMonth(int year, int month) {
  const std::optional<double> first = GregorianJulianDate(year, month, 1, 0, 0);
  if (!first) return {};
  const std::optional<double> next =
      month == 12 ? GregorianJulianDate(year + 1, 1, 1, 0, 0) : GregorianJulianDate(year, month + 1, 1, 0, 0);
  return {first, next};
}

std::pair<int, int> GregorianMonthOf(double julianDateUt) {
  const CalendarMinute m = NearestGregorianMinute(julianDateUt);
  return {static_cast<int>(m.year), static_cast<int>(m.month)};
}

}  // namespace talven
