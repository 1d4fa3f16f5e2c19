#include "ephemeris/calendar.h"

#include <cmath>
#include <cstddef>

#include "ephemeris/observation_clock.h"

namespace talven {

namespace {

// The whole number of the digits text[first, first + count); nullopt when any
// of them is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t first, std::size_t count) {
  int value = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<UniversalMoment> ParseUniversalMoment(std::string_view text) {
  // "YYYY-MM-DD HH:MM"
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
      text[13] != ':') {
    return std::nullopt;
  }
  const std::optional<int> year = Digits(text, 0, 4);
  const std::optional<int> month = Digits(text, 5, 2);
  const std::optional<int> day = Digits(text, 8, 2);
  const std::optional<int> hour = Digits(text, 11, 2);
  const std::optional<int> minute = Digits(text, 14, 2);
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  if (*month < 1 || *month > 12 || *hour > 23 || *minute > 59) return std::nullopt;
  // Days are those of the program's calendar, in which 29 February 1900 is a
  // date.
  const UniversalMoment moment{static_cast<float>(*year), static_cast<float>(*month),
                               static_cast<float>(*day), static_cast<float>(*hour),
                               static_cast<float>(*minute)};
  if (moment.day < 1 || moment.day > MonthLength(moment.month, moment.year)) return std::nullopt;
  return moment;
}

bool IsGregorianDate(const UniversalMoment& moment) {
  const double year = moment.year;
  const double month = moment.month;
  const double day = moment.day;
  if (year != std::floor(year) || month != std::floor(month) || day != std::floor(day)) return false;
  if (month < 1 || month > 12 || day < 1) return false;
  const auto wholeYear = static_cast<long long>(year);
  const bool leap = (wholeYear % 4 == 0 && wholeYear % 100 != 0) || wholeYear % 400 == 0;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int length = kDays[static_cast<int>(month) - 1] + (leap && month == 2 ? 1 : 0);
  return day <= length;
}

void SetUniversalMoment(ObservationClock& clock, const UniversalMoment& moment) {
  clock.utMonth = moment.month;
  clock.utDay = moment.day;
  clock.utYear = moment.year;
  clock.utHour = moment.hour;
  clock.minute = moment.minute;
  clock.localHour = static_cast<float>(static_cast<double>(clock.utHour) - clock.hoursToUniversal);
  clock.localDay = clock.utDay;
  clock.localYear = clock.utYear;
  clock.localMonth = clock.utMonth;
  clock.second = 0;
  NormaliseCalendar(clock);
}

}  // namespace talven
