// The calendars of the program: the moment as the command line and the
// date dialog give it, in the program's own calendar (a leap day every
// fourth year), and minutes counted in the Gregorian calendar, which the
// precise model reckons in. The Gregorian half (gregorian.cpp) stands on
// ERFA's calendar and is not part of the web page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/clock.h"

namespace talven {

inline constexpr std::int64_t kMinutesPerDay = 1440;
// Julian date of the start of Modified Julian Day 0, 1858 November 17, 0h.
inline constexpr double kModifiedJulianDayZeroJulianDate = 2400000.5;

struct UniversalMoment {
  float year = 0;
  float month = 0;
  float day = 0;
  float hour = 0;
  float minute = 0;
};

// A minute of either calendar by its fields, as it is written out.
struct CalendarMinute {
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
};

// "YYYY-MM-DD HH:MM", or with "T" for the blank; nullopt when malformed.
std::optional<UniversalMoment> ParseUniversalMoment(std::string_view text);

// The universal fields as given, local hour = universal hour - offset, the
// same day, month and year, second 0, then NormaliseCalendar.
void SetUniversalMoment(ObservationClock& clock, const UniversalMoment& moment);

// True when the day is one of its month in the Gregorian calendar, whose
// centuries are leap years only when divisible by 400: false for 2100-02-29.
bool IsGregorianDate(const UniversalMoment& moment);

// The value's digits, after a minus sign when it is negative, with zeros in
// front up to `width` digits.
void AppendZeroPadded(std::string& text, std::int64_t value, int width);

// "YYYY-MM-DD HH:MM"; a year of more than four digits keeps them all.
std::string CalendarMinuteText(const CalendarMinute& minute);
// "YYYYMMDDTHHMM00Z", iCalendar's form of a moment in UTC (RFC 5545, 3.3.5).
std::string CalendarStampText(const CalendarMinute& minute);
// "YYYY-MM-DD HH:MM" of the moment's fields.
std::string UniversalMomentText(const UniversalMoment& moment);

// Minutes counted in the program's own calendar from 1 January of year 0,
// so that a range steps through exactly the dates the date dialog accepts,
// and back.
std::int64_t ProgramCalendarMinute(const UniversalMoment& moment);
UniversalMoment ProgramCalendarMoment(std::int64_t minute);

// The clock's universal moment to the nearest minute; nullopt when a field
// is not finite or too large to be a date.
std::optional<UniversalMoment> ClockUniversalMoment(const ObservationClock& clock);

// The day a minute of a count falls in, counted the same way: a minute
// before the count's start is in day -1.
std::int64_t DayOfMinute(std::int64_t minute);

// The Julian date (UTC) of a minute counted from the start of Modified
// Julian Day 0.
double GregorianMinuteJulianDate(std::int64_t minute);

// Minutes from the start of Modified Julian Day 0 to the moment; nullopt
// when the moment is not a date of the Gregorian calendar (2100-02-29, say,
// which the program's own calendar allows).
std::optional<std::int64_t> GregorianMinute(const UniversalMoment& moment);

// "YYYY-MM-DD HH:MM" of a minute counted as GregorianMinute counts it.
std::string GregorianMinuteText(std::int64_t minute);

// The Gregorian minute nearest to a Julian date (UTC); the rounding carries
// into the day and on into the month and year.
CalendarMinute NearestGregorianMinute(double julianDateUt);

// "YYYY-MM-DD HH:MM" of NearestGregorianMinute.
std::string MinuteText(double julianDateUt);

// The Gregorian moment to the nearest second, "YYYY-MM-DD HH:MM:SS", and
// the same as iCalendar writes it, "YYYYMMDDTHHMMSSZ"; the rounding
// carries into the minute and on into the year.
std::string SecondText(double julianDateUt);
std::string CalendarSecondStampText(double julianDateUt);

// The Julian date of a Gregorian date and time; nullopt for a date the
// calendar does not have (30 February, 29 February 2100).
std::optional<double> GregorianJulianDate(int year, int month, int day, int hour, int minute);

// The first moment of a month and of the next, as Julian dates; nullopts
// for a month that is not one.
std::pair<std::optional<double>, std::optional<double>> GregorianMonth(int year, int month);

// The year and month a moment falls in.
std::pair<int, int> GregorianMonthOf(double julianDateUt);

}  // namespace talven
