// Whose an event is: Saturn's own, one moon's, or an ordered pair of moons
// (the one hidden or darkened, and the one that hides or darkens it).
#pragma once

#include <compare>
#include <optional>

namespace talven {

// The moon of Saturn's own events.
inline constexpr int saturnItself = -1;

struct EventBody {
  int moon = saturnItself;  // 0 Mimas to 7 Iapetus
  std::optional<int> by;    // the other moon of a pair

  static EventBody Saturn() { return {}; }
  static EventBody Moon(int moon) { return {moon, std::nullopt}; }
  static EventBody Pair(int moon, int by) { return {moon, by}; }

  bool IsSaturn() const { return moon == saturnItself; }
  bool IsPair() const { return by.has_value(); }

  // Saturn first, then by moon, a moon alone before its pairs. Written out:
  // the page's C++ library has no ordering of optionals.
  friend constexpr bool operator==(const EventBody& a, const EventBody& b) {
    return a.moon == b.moon && a.by == b.by;
  }
  friend constexpr std::strong_ordering operator<=>(const EventBody& a, const EventBody& b) {
    if (const auto order = a.moon <=> b.moon; order != 0) return order;
    return a.by.value_or(saturnItself) <=> b.by.value_or(saturnItself);
  }
};

}  // namespace talven
