#include <chrono>
#include <ctime>

#include "platform/host.h"

namespace talven::platform {

ClockReading ReadLocalClock() {
  // One reading, so that the date and the time always belong together even
  // across midnight. The same clock as the window's wait for the next second:
  // std::time reads a coarser clock that turns its second a few milliseconds
  // late, so a wait that ended just after the change would still see the
  // old second.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {"01-01-1970", "00:00:00"};
  char date[32];
  char time[32];
  if (std::strftime(date, sizeof date, "%m-%d-%Y", &local) == 0 ||
      std::strftime(time, sizeof time, "%H:%M:%S", &local) == 0) {
    return {"01-01-1970", "00:00:00"};
  }
  return {date, time};
}

double ZoneHoursToUniversal(std::int64_t unixSeconds) {
  const auto moment = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return 0;
  // tm_gmtoff is the zone's seconds east of Greenwich, local time less UT.
  return -static_cast<double>(local.tm_gmtoff) / 3600.0;
}

double ZoneHoursToUniversalNow() {
  return ZoneHoursToUniversal(std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count());
}

}  // namespace talven::platform
