/*
 * Keeps time as one signed count of milliseconds, which setting and advancing change and Read only
 * formats. Keys wait in a first-in, first-out queue apart from the clock. Idle joins the two: it
 * either requests a stop or jumps to the next full second, so no real time passes.
 */
#include "platform/virtual_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace talven::platform {

namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerDay = 86'400'000;

constexpr std::int64_t DayStartMs(const year_month_day& date) {
  return std::chrono::duration_cast<milliseconds>(sys_days(date).time_since_epoch()).count();
}

// Reads exactly `count` decimal digits.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Does no bounds check: Set has already made sure of all 19 characters.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

bool VirtualClock::Set(std::string_view text) {
  // "MM-DD-YYYY HH:MM:SS"
  if (text.size() != 19 || text[2] != '-' || text[5] != '-' || text[10] != ' ' ||
      text[13] != ':' || text[16] != ':') {
    return false;
  }
  const auto month = Digits(text, 0, 2);
  const auto day = Digits(text, 3, 2);
  const auto year = Digits(text, 6, 4);
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  const auto second = Digits(text, 17, 2);
  if (!month || !day || !year || !hour || !minute || !second) return false;
  const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                            std::chrono::day(static_cast<unsigned>(*day))};
  // ok() knows month lengths and leap years, so 02-30 is refused before nowMs_ is touched.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return false;
  // "01-02-1970 00:00:01" gives 86,400,000 + 1,000 = 86,401,000.
  nowMs_ = DayStartMs(date) + ((*hour * 60LL + *minute) * 60 + *second) * kMsPerSecond;
  return true;
}

void VirtualClock::Advance(double seconds) {
  if (!std::isfinite(seconds)) return;
  // Far beyond any calendar that Read can show.
  constexpr double kLimitMs = 1e15;
  // Rounds to whole milliseconds, and the limit keeps the cast to 64 bits in range.
  const double deltaMs = std::clamp(std::nearbyint(seconds * 1000.0), -kLimitMs, kLimitMs);
  std::int64_t sum = 0;
  // A sum past the 64-bit range stops at its nearer end instead of overflowing.
  if (__builtin_add_overflow(nowMs_, static_cast<std::int64_t>(deltaMs), &sum)) {
    sum = deltaMs < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  nowMs_ = sum;
}

std::int64_t VirtualClock::MillisecondsToNextSecond() const {
  std::int64_t within = nowMs_ % kMsPerSecond;
  // The remainder of a negative count is negative: -250 becomes 750, leaving 250 to go.
  if (within < 0) within += kMsPerSecond;
  // On a full second this is 1000, never 0, so Idle moves the clock on.
  return kMsPerSecond - within;
}

ClockReading VirtualClock::Read() const {
  constexpr std::int64_t firstMs = DayStartMs(std::chrono::year(0) / 1 / 1);
  constexpr std::int64_t lastMs = DayStartMs(std::chrono::year(9999) / 12 / 31) + kMsPerDay - 1;
  // Keeps the year within four digits for the text; nowMs_ itself stays as it is.
  const std::int64_t ms = std::clamp(nowMs_, firstMs, lastMs);
  std::int64_t dayNumber = ms / kMsPerDay;
  std::int64_t withinDay = ms % kMsPerDay;
  // Division rounds toward zero, so moments before 1970 need the day before: -1 becomes day -1 at
  // 86,399,999 ms, shown as 12-31-1969 23:59:59.
  if (withinDay < 0) {
    withinDay += kMsPerDay;
    --dayNumber;
  }
  const year_month_day date{sys_days(days(dayNumber))};
  const std::int64_t second = withinDay / kMsPerSecond;
  char dateText[16];
  char timeText[16];
  std::snprintf(dateText, sizeof dateText, "%02u-%02u-%04d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
  std::snprintf(timeText, sizeof timeText, "%02d:%02d:%02d", static_cast<int>(second / 3600),
                static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  return {dateText, timeText};
}

void KeyQueue::PushText(std::string_view text) {
  // An extended key has to go through Push, as this would split it in two.
  for (char c : text) keys_.emplace_back(1, c);
}

std::string KeyQueue::Pop() {
  // An empty string means no key waits.
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void VirtualHost::Idle(const Screen&) {
  ++idleCalls;
  // Stopping leaves the clock where it was; with stopWhenOutOfKeys off, an empty queue still
  // advances it.
  if (keys.Empty() && stopWhenOutOfKeys) {
    RequestStop();
    return;
  }
  clock.Advance(static_cast<double>(clock.MillisecondsToNextSecond()) / 1000.0);
}

}  // namespace talven::platform
