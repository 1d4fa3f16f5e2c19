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

}  // namespace talven
