// The observation moment, held as local civil time and as Universal Time.
#pragma once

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

}  // namespace talven
