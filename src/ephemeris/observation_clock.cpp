#include "ephemeris/observation_clock.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace talven {

namespace {

// Digit value of the character at a 1-based position, weighted. No character
// is tested for being a digit, as the clock text is taken on trust; a
// position past the end of a short text counts as "0" so that nothing is
// read outside it.
double DigitAt(const std::string& text, std::size_t position, double weight) {
  const int code = position <= text.size() ? static_cast<unsigned char>(text[position - 1]) : '0';
  return (code - 48) * weight;
}

// One pass of steps 5 to 12 over a date: every test applies at most once, so
// a field more than one unit out of range stays out of range.
void CarryDate(float& year, float& month, float& day, float& hour) {
  float monthLength = MonthLength(month, year);
  if (hour >= 24) {
    hour = static_cast<float>(static_cast<double>(hour) - 24);
    day = static_cast<float>(static_cast<double>(day) + 1);
  }
  if (hour < 0) {
    hour = static_cast<float>(static_cast<double>(hour) + 24);
    day = static_cast<float>(static_cast<double>(day) - 1);
  }
  // A carry forward uses the length of the month being left.
  if (day > monthLength) {
    day = static_cast<float>(static_cast<double>(day) - monthLength);
    month = static_cast<float>(static_cast<double>(month) + 1);
  }
  // A borrow uses the length of the preceding month (month 0 has 31 days,
  // December's length).
  monthLength = MonthLength(static_cast<float>(static_cast<double>(month) - 1), year);
  if (day < 1) {
    day = static_cast<float>(static_cast<double>(day) + monthLength);
    month = static_cast<float>(static_cast<double>(month) - 1);
  }
  if (month > 12) {
    month = static_cast<float>(static_cast<double>(month) - 12);
    year = static_cast<float>(static_cast<double>(year) + 1);
  }
  if (month < 1) {
    month = static_cast<float>(static_cast<double>(month) + 12);
    year = static_cast<float>(static_cast<double>(year) - 1);
  }
}

ShownTime Shown(float year, float month, float day, float hour, float minute, float second) {
  ShownTime shown{hour, minute, second, month, day, year};
  const double whole = std::floor(static_cast<double>(hour));
  if (!std::isfinite(whole) || whole == static_cast<double>(hour)) return shown;
  constexpr double kSecondsPerHour = 3600;
  constexpr double kSecondsPerMinute = 60;
  // A single-precision 5.1 hours is 5.0999999: the nearest second is meant.
  const double fractionSeconds = std::round((static_cast<double>(hour) - whole) * kSecondsPerHour);
  const double seconds =
      static_cast<double>(minute) * kSecondsPerMinute + static_cast<double>(second) + fractionSeconds;
  const double carriedHours = std::floor(seconds / kSecondsPerHour);
  const double left = seconds - carriedHours * kSecondsPerHour;
  const double minutes = std::floor(left / kSecondsPerMinute);
  shown.hour = static_cast<float>(whole + carriedHours);
  shown.minute = static_cast<float>(minutes);
  shown.second = static_cast<float>(left - minutes * kSecondsPerMinute);
  CarryDate(shown.year, shown.month, shown.day, shown.hour);
  return shown;
}

}  // namespace

ShownTime ShownLocalTime(const ObservationClock& clock) {
  return Shown(clock.localYear, clock.localMonth, clock.localDay, clock.localHour, clock.minute, clock.second);
}

ShownTime ShownUniversalTime(const ObservationClock& clock) {
  return Shown(clock.utYear, clock.utMonth, clock.utDay, clock.utHour, clock.minute, clock.second);
}

float MonthLength(float month, float year) {
  float days = 31;
  if (month == 4 || month == 6) days = 30;
  if (month == 9 || month == 11) days = 30;
  if (month == 2) days = 28;
  // Every fourth year is a leap year, centuries included.
  const double quarter = static_cast<double>(year) / 4;
  if (quarter == std::floor(quarter) && month == 2) days = 29;
  return days;
}

void ReadSystemClock(ObservationClock& clock, const platform::ClockReading& reading) {
  const std::string& date = reading.date;  // "MM-DD-YYYY"
  const std::string& time = reading.time;  // "HH:MM:SS"
  clock.localMonth = static_cast<float>(DigitAt(date, 1, 10) + DigitAt(date, 2, 1));
  clock.localDay = static_cast<float>(DigitAt(date, 4, 10) + DigitAt(date, 5, 1));
  clock.localYear = static_cast<float>(DigitAt(date, 7, 1000) + DigitAt(date, 8, 100) +
                                       DigitAt(date, 9, 10) + DigitAt(date, 10, 1));
  clock.localHour = static_cast<float>(DigitAt(time, 1, 10) + DigitAt(time, 2, 1));
  clock.minute = static_cast<float>(DigitAt(time, 4, 10) + DigitAt(time, 5, 1));
  clock.second = static_cast<float>(DigitAt(time, 7, 10) + DigitAt(time, 8, 1));
  NormaliseCalendar(clock);
}

void NormaliseCalendar(ObservationClock& clock) {
  if (clock.second >= 60) {
    clock.second = static_cast<float>(static_cast<double>(clock.second) - 60);
    clock.minute = static_cast<float>(static_cast<double>(clock.minute) + 1);
  }
  if (clock.second < 0) {
    clock.second = static_cast<float>(static_cast<double>(clock.second) + 60);
    clock.minute = static_cast<float>(static_cast<double>(clock.minute) - 1);
  }
  if (clock.minute >= 60) {
    clock.minute = static_cast<float>(static_cast<double>(clock.minute) - 60);
    clock.localHour = static_cast<float>(static_cast<double>(clock.localHour) + 1);
  }
  if (clock.minute < 0) {
    clock.minute = static_cast<float>(static_cast<double>(clock.minute) + 60);
    clock.localHour = static_cast<float>(static_cast<double>(clock.localHour) - 1);
  }
  CarryDate(clock.localYear, clock.localMonth, clock.localDay, clock.localHour);

  // Universal time differs from local time by whole or fractional hours
  // only; minute and second are shared and are not carried again.
  clock.utMonth = clock.localMonth;
  clock.utYear = clock.localYear;
  clock.utDay = clock.localDay;
  clock.utHour = static_cast<float>(static_cast<double>(clock.localHour) + clock.hoursToUniversal);
  CarryDate(clock.utYear, clock.utMonth, clock.utDay, clock.utHour);
}

}  // namespace talven
