// Moments and offsets given on the command line, set the way the date and
// time dialog sets them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ephemeris/calendar.h"

namespace talven {

// A decimal number of hours, more than -24 and less than 24 (an offset of a
// day or more cannot be carried back into the calendar in one step); nullopt
// when the text is not one.
std::optional<float> ParseHours(std::string_view text);

// The offset for a command: the option's value when given, else the value of
// the configuration file in the directory when it exists and holds a number,
// else the computer's own time zone's at the moment (Julian date, UT; the
// clock's now when none is given). The file is only read.
float ResolveHoursToUniversal(std::optional<float> option, const std::filesystem::path& directory,
                              std::optional<double> julianDateUt);

// The Julian date (UT) of a moment given on the command line; nullopt for a
// date the program's calendar has and the Gregorian one does not.
std::optional<double> MomentJulianDate(const UniversalMoment& moment);

}  // namespace talven
