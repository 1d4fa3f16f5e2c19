// The observation moment, held as local civil time and as Universal Time.
#pragma once

#include "platform/host.h"

namespace talven {

// Every field is single precision, as the calendar arithmetic is: whole
// numbers after normalisation, except that utHour carries any fraction of
// hoursToUniversal. minute and second are shared by both time scales.
struct ObservationClock {
  float localYear = 0;
  float localMonth = 0;
  float localDay = 0;
  float localHour = 0;
  float minute = 0;
  float second = 0;
  float utYear = 0;
  float utMonth = 0;
  float utDay = 0;
  float utHour = 0;
  float hoursToUniversal = 0;
};

// Days of the month (any value; out-of-range months have 31) in the year,
// with the leap rule of every fourth year and no century rule.
float MonthLength(float month, float year);

// Takes the local fields from one clock reading, digit by digit, then
// derives the universal ones.
void ReadSystemClock(ObservationClock& clock, const platform::ClockReading& reading);

// Carries each local field at most one unit into range, then derives and
// carries the universal fields from local time plus hoursToUniversal.
void NormaliseCalendar(ObservationClock& clock);

}  // namespace talven
