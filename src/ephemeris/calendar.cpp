/*
 * Converts observation times between text, date fields, the observation clock and a running count
 * of minutes. The count starts at 1 January of year 0 in a calendar that makes every fourth year a
 * leap year, centuries included. Clock readings go through the count and back, which carries hours
 * outside the day into the right date. Only IsGregorianDate applies the century rules, and the
 * Julian date conversion counts from a different zero.
 */
#include "ephemeris/calendar.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "ephemeris/observation_clock.h"

namespace talven {

namespace {

// Days in four years of the program's calendar.
constexpr std::int64_t kDaysPerFourYears = 4 * 365 + 1;
// A clock field beyond this is no date the calendar can step to.
constexpr float kLargestClockField = 1e7f;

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

// Rounds down where plain division rounds toward zero: FloorDiv(-1, 1440) is -1, so the minute
// before year 0 falls in day -1 and not in day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days of the program's calendar before 1 January of the year, from year 0.
std::int64_t DaysBeforeYear(std::int64_t year) { return 365 * year + FloorDiv(year + 3, 4); }

// Has to agree with DaysBeforeYear, where year 1 starts at day 366 because year 0 is a leap year;
// changing one rule alone would break ProgramCalendarMoment.
std::int64_t YearLength(std::int64_t year) { return FloorDiv(year, 4) * 4 == year ? 366 : 365; }

std::int64_t MonthDays(std::int64_t month, std::int64_t year) {
  return static_cast<std::int64_t>(MonthLength(static_cast<float>(month), static_cast<float>(year)));
}

// Days of the program's calendar from 1 January of year 0 to the date.
std::int64_t DayIndex(std::int64_t year, std::int64_t month, std::int64_t day) {
  std::int64_t days = DaysBeforeYear(year);
  for (std::int64_t m = 1; m < month; ++m) days += MonthDays(m, year);
  return days + day - 1;
}

}  // namespace

// The length is tested first, so the fixed positions read afterwards exist. Digits admits no sign,
// which is why hour and minute need only an upper bound.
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

// Tells whether the date also exists in the Gregorian calendar: 29 February 1900 fails here, since
// 1900 divides by 100 and not by 400. Hour and minute are not looked at.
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
  // Can fall outside the day, as 2 - 5 = -3, while the local date is still a copy of the universal
  // one; NormaliseCalendar therefore runs last, on a completely filled clock.
  clock.localHour = static_cast<float>(static_cast<double>(clock.utHour) - clock.hoursToUniversal);
  clock.localDay = clock.utDay;
  clock.localYear = clock.utYear;
  clock.localMonth = clock.utMonth;
  clock.second = 0;
  NormaliseCalendar(clock);
}

// The width counts digits and not the sign, and longer values are not cut: -5 at width 4 gives
// -0005, and 12345 stays 12345.
void AppendZeroPadded(std::string& text, std::int64_t value, int width) {
  char digits[24];
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
  if (value < 0) text += '-';
  for (auto length = static_cast<int>(end - digits); length < width; ++length) text += '0';
  text.append(digits, end);
}

// For years 0 to 9999 the result has the 16-character layout that ParseUniversalMoment reads; a
// negative or five-digit year makes it too long for that.
std::string CalendarMinuteText(const CalendarMinute& m) {
  std::string text;
  AppendZeroPadded(text, m.year, 4);
  text += '-';
  AppendZeroPadded(text, m.month, 2);
  text += '-';
  AppendZeroPadded(text, m.day, 2);
  text += ' ';
  AppendZeroPadded(text, m.hour, 2);
  text += ':';
  AppendZeroPadded(text, m.minute, 2);
  return text;
}

std::string CalendarStampText(const CalendarMinute& m) {
  std::string text;
  AppendZeroPadded(text, m.year, 4);
  AppendZeroPadded(text, m.month, 2);
  AppendZeroPadded(text, m.day, 2);
  text += 'T';
  AppendZeroPadded(text, m.hour, 2);
  AppendZeroPadded(text, m.minute, 2);
  text += "00Z";
  return text;
}

std::string UniversalMomentText(const UniversalMoment& m) {
  return CalendarMinuteText({static_cast<std::int64_t>(m.year), static_cast<std::int64_t>(m.month),
                             static_cast<std::int64_t>(m.day), static_cast<std::int64_t>(m.hour),
                             static_cast<std::int64_t>(m.minute)});
}

std::int64_t ProgramCalendarMinute(const UniversalMoment& m) {
  return DayIndex(static_cast<std::int64_t>(m.year), static_cast<std::int64_t>(m.month),
                  static_cast<std::int64_t>(m.day)) *
             kMinutesPerDay +
         static_cast<std::int64_t>(m.hour) * 60 + static_cast<std::int64_t>(m.minute);
}

std::int64_t DayOfMinute(std::int64_t minute) { return FloorDiv(minute, kMinutesPerDay); }

UniversalMoment ProgramCalendarMoment(std::int64_t minute) {
  std::int64_t day = DayOfMinute(minute);
  const std::int64_t minuteOfDay = minute - day * kMinutesPerDay;
  // Starts at the four-year block holding the day, so at most three years are stepped over. Day
  // 366 lies in the block of year 0, loses that year's 366 days and becomes day 0 of year 1.
  std::int64_t year = FloorDiv(day, kDaysPerFourYears) * 4;
  day -= DaysBeforeYear(year);
  while (day >= YearLength(year)) day -= YearLength(year++);
  std::int64_t month = 1;
  // Relies on the twelve month lengths adding up to YearLength, or it would run past December. The
  // day counts from 0 here, hence the + 1 in the result.
  for (std::int64_t length = MonthDays(month, year); day >= length; length = MonthDays(month, year)) {
    day -= length;
    ++month;
  }
  return UniversalMoment{static_cast<float>(year), static_cast<float>(month), static_cast<float>(day + 1),
                         static_cast<float>(minuteOfDay / 60), static_cast<float>(minuteOfDay % 60)};
}

// A fractional offset leaves a fraction in utHour (5.5 hours after 20:10 is
// utHour 1.5, minute 10, that is 01:40), and a residue of single-precision
// rounding in it reads as the whole minute it stands for.
std::optional<UniversalMoment> ClockUniversalMoment(const ObservationClock& clock) {
  for (float field : {clock.utYear, clock.utMonth, clock.utDay, clock.utHour, clock.minute}) {
    if (!std::isfinite(field) || std::fabs(field) > kLargestClockField) return std::nullopt;
  }
  const std::int64_t day = DayIndex(static_cast<std::int64_t>(clock.utYear), static_cast<std::int64_t>(clock.utMonth),
                                    static_cast<std::int64_t>(clock.utDay));
  // Rounded only after hours and minutes are joined, with any spill into another day left to the
  // count: utHour -0.5 with minute 10 makes -20, which gives 23:40 on the day before.
  return ProgramCalendarMoment(day * kMinutesPerDay + std::llround(static_cast<double>(clock.utHour) * 60 +
                                                                    static_cast<double>(clock.minute)));
}

// Minute 0 is here the zero of the modified Julian day, so a ProgramCalendarMinute, counted from
// year 0, must not be passed in. 720 minutes add 0.5.
double GregorianMinuteJulianDate(std::int64_t minute) {
  return kModifiedJulianDayZeroJulianDate + static_cast<double>(minute) / static_cast<double>(kMinutesPerDay);
}

}  // namespace talven
