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

  // Saturn first, then by moon, a moon alone before its pairs.
  auto operator<=>(const EventBody&) const = default;
};

}  // namespace talven
