// The calendars of the program: the moment as the command line and the
// date dialog give it, in the program's own calendar (a leap day every
// fourth year), and minutes counted in the Gregorian calendar, which the
// precise model reckons in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/clock.h"

namespace talven {

struct UniversalMoment {
  float year = 0;
  float month = 0;
  float day = 0;
  float hour = 0;
  float minute = 0;
};

// "YYYY-MM-DD HH:MM", or with "T" for the blank; nullopt when malformed.
std::optional<UniversalMoment> ParseUniversalMoment(std::string_view text);

// The universal fields as given, local hour = universal hour - offset, the
// same day, month and year, second 0, then NormaliseCalendar.
void SetUniversalMoment(ObservationClock& clock, const UniversalMoment& moment);

// True when the day is one of its month in the Gregorian calendar, whose
// centuries are leap years only when divisible by 400: false for 2100-02-29.
bool IsGregorianDate(const UniversalMoment& moment);

// Minutes from the start of Modified Julian Day 0 (1858 November 17, 0h)
// to the moment; nullopt when the moment is not a date of the Gregorian
// calendar (2100-02-29, say, which the program's own calendar allows).
std::optional<std::int64_t> GregorianMinute(const UniversalMoment& moment);

// "YYYY-MM-DD HH:MM" of a minute counted as GregorianMinute counts it.
std::string GregorianMinuteText(std::int64_t minute);

}  // namespace talven
