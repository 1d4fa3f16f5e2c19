// Minutes counted in the Gregorian calendar, through ERFA's calendar.
#include <erfa.h>

#include <charconv>

#include "ephemeris/calendar.h"

namespace talven {

namespace {

constexpr std::int64_t kMinutesPerDay = 1440;
// Julian date of Modified Julian Day 0.
constexpr double kModifiedJulianDateZero = 2400000.5;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
  const auto length = static_cast<int>(end - digits);
  if (value < 0) out += '-';
  for (int i = length; i < width; ++i) out += '0';
  out.append(digits, end);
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
  const std::int64_t day = FloorDiv(minute, kMinutesPerDay);
  const std::int64_t minuteOfDay = minute - day * kMinutesPerDay;
  int year = 0, month = 0, dayOfMonth = 0;
  double fraction = 0;
  eraJd2cal(kModifiedJulianDateZero, static_cast<double>(day), &year, &month, &dayOfMonth, &fraction);
  std::string text;
  AppendPadded(text, year, 4);
  text += '-';
  AppendPadded(text, month, 2);
  text += '-';
  AppendPadded(text, dayOfMonth, 2);
  text += ' ';
  AppendPadded(text, minuteOfDay / 60, 2);
  text += ':';
  AppendPadded(text, minuteOfDay % 60, 2);
  return text;
}

}  // namespace talven
