#include "shell/moment.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "platform/host.h"
#include "shell/config_file.h"

namespace talven {

namespace {

// The Julian date of 1970-01-01 00:00 UT, the computer's count of seconds
// starts there.
constexpr double kUnixEpochJulianDate = 2440587.5;
// Seconds of a day of UT.
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

std::optional<float> ParseHours(std::string_view text) {
  const std::optional<float> hours = ParseOffsetText(text);
  if (!hours || !OffsetInRange(*hours)) return std::nullopt;
  return hours;
}

float ResolveHoursToUniversal(std::optional<float> option, const std::filesystem::path& directory,
                              std::optional<double> julianDateUt) {
  if (option) return *option;
  const std::filesystem::path path = directory / ConfigFileName();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::string error;
    const std::optional<ConfigFile> config = ReadConfigFile(path, error);
    if (config) return config->hoursToUniversal;
  }
  if (!julianDateUt) return static_cast<float>(platform::ZoneHoursToUniversalNow());
  // The nearest second: a moment given to the minute lands a hair either
  // side of it as a Julian date, and a zone changes on the minute.
  const std::int64_t seconds = std::llround((*julianDateUt - kUnixEpochJulianDate) * kSecondsPerDay);
  return static_cast<float>(platform::ZoneHoursToUniversal(seconds));
}

std::optional<double> MomentJulianDate(const UniversalMoment& moment) {
  const std::optional<std::int64_t> minute = GregorianMinute(moment);
  if (!minute) return std::nullopt;
  return GregorianMinuteJulianDate(*minute);
}

}  // namespace talven
