// The observation moment, held as local civil time and as Universal Time.
#pragma once

#include "model/clock.h"
#include "platform/host.h"

namespace talven {


// Days of the month (any value; out-of-range months have 31) in the year,
// with the leap rule of every fourth year and no century rule.
float MonthLength(float month, float year);

// Takes the local fields from one clock reading, digit by digit, then
// derives the universal ones.
void ReadSystemClock(ObservationClock& clock, const platform::ClockReading& reading);

// Carries each local field at most one unit into range, then derives and
// carries the universal fields from local time plus hoursToUniversal.
void NormaliseCalendar(ObservationClock& clock);

// One time scale as the time lines and the data page write it.
struct ShownTime {
  float hour = 0;
  float minute = 0;
  float second = 0;
  float month = 0;
  float day = 0;
  float year = 0;
};

// Local time and Universal Time as they are. The records keep a fractional
// hoursToUniversal in the hour (UT 0.5 with minute 31 is 01:01 on a clock
// face, not 00:31 written with its hour rounded), so a fractional hour is
// moved into the minute and second, to the nearest second, and carried into
// the hour, day, month and year of the program's calendar. A whole hour is
// shown as stored.
ShownTime ShownLocalTime(const ObservationClock& clock);
ShownTime ShownUniversalTime(const ObservationClock& clock);

}  // namespace talven
