#include <ctime>

#include "platform/host.h"

namespace talven::platform {

ClockReading ReadLocalClock() {
  // One reading, so that the date and the time always belong together even
  // across midnight.
  const std::time_t now = std::time(nullptr);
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

}  // namespace talven::platform
