/*
 * Answers questions about event kinds from one table, scanning it for a name or indexing it by
 * enum value, once the compiler has checked its order and pairings.
 */
#include "planning/event_kinds.h"

namespace talven {

namespace {

// The table is in EventKind's order, so that InfoOf can index it; and
// every pair is both ways round.
constexpr bool TableInOrder() {
  for (std::size_t i = 0; i < eventKinds.size(); ++i) {
    const EventKindInfo& info = eventKinds[i];
    if (static_cast<std::size_t>(info.kind) != i) return false;
    if ((info.role == EventRole::Moment) != !info.partner) return false;
    if (info.partner) {
      const EventKindInfo& partner = InfoOf(*info.partner);
      // An empty partner equals no kind, so a one-way pairing fails here too.
      if (partner.partner != info.kind || partner.role == info.role || partner.test != info.test) return false;
    }
  }
  return true;
}
static_assert(TableInOrder());

}  // namespace

std::string_view EventKindName(EventKind kind) { return InfoOf(kind).name; }

std::optional<EventKind> ParseEventKind(std::string_view name) {
  for (const EventKindInfo& info : eventKinds) {
    // The match is exact, case included.
    if (info.name == name) return info.kind;
  }
  return std::nullopt;
}

std::optional<EventKind> StartKindOf(EventKind end) {
  const EventKindInfo& info = InfoOf(end);
  // A start has a partner too, its end, hence the role check: TransitEnd gives TransitStart, but
  // TransitStart gives nullopt.
  return info.role == EventRole::End ? info.partner : std::nullopt;
}

std::optional<EventKind> EndKindOf(EventKind start) {
  const EventKindInfo& info = InfoOf(start);
  return info.role == EventRole::Start ? info.partner : std::nullopt;
}

}  // namespace talven
