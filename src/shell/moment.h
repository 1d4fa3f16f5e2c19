// Moments and offsets given on the command line, set the way the date and
// time dialog sets them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ephemeris/observation_clock.h"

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

// A decimal number of hours, more than -24 and less than 24 (an offset of a
// day or more cannot be carried back into the calendar in one step); nullopt
// when the text is not one.
std::optional<float> ParseHours(std::string_view text);

// The offset for a command: the option's value when given, else the value of
// the configuration file in the directory when it exists and holds a number,
// else 0. The file is only read.
float ResolveHoursToUniversal(std::optional<float> option, const std::filesystem::path& directory);

}  // namespace talven
