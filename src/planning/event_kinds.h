// The kinds of event the search finds, in one table: each kind's name as
// the output, --kinds, the completion script and the manual page write it,
// whether it starts or ends a phenomenon or is a moment, the test whose
// root times it, the kind it pairs with, and its line in the manual page.
// Everything that lists or pairs the kinds reads this table; a test holds
// share/talven.bash and share/talven.1 to it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace talven {

// A moon's kinds first, then Saturn's own from Opposition on.
enum class EventKind {
  TransitStart,
  TransitEnd,
  ShadowStart,
  ShadowEnd,
  OccultationStart,
  OccultationEnd,
  EclipseStart,
  EclipseEnd,
  ElongationEast,
  ElongationWest,
  ConjunctionInferior,
  ConjunctionSuperior,
  // One moon in front of another, or in its shadow (mutual_events.h): the
  // event's body is the pair, the moon hidden or darkened first.
  MutualOccultation,
  MutualEclipse,
  Opposition,
  SolarConjunction,
  EarthRingCrossing,
  SunRingCrossing,
};
inline constexpr int eventKindCount = 18;

// Whether a kind begins a phenomenon that lasts (the moon in front of the
// globe, in its shadow...), ends one, or is a moment with no duration.
enum class EventRole { Start, End, Moment };

// What a kind's moment is the root or turn of. The first three are the
// globe's tests of a moon (GlobeView): its clearance seen from the Earth
// (transits, occultations), from the Sun (eclipses) and its shadow's on
// the face the Earth sees, in DiscTest's order; then the moon's offset
// along the rings' major axis, and Saturn's longitude from the Sun and
// the ring tilts toward the Earth and the Sun; last two moons' discs seen
// from the Earth, and one moon's against the other's shadow.
enum class EventTest {
  Earth,
  Sun,
  Shadow,
  RingAxis,
  LongitudeFromSun,
  EarthRingTilt,
  SunRingTilt,
  MutualSight,
  MutualShadow
};

struct EventKindInfo {
  EventKind kind;
  std::string_view name;
  EventRole role;
  EventTest test;
  // The end a start pairs with, or the start an end closes.
  std::optional<EventKind> partner;
  // Saturn's own event rather than a moon's.
  bool saturn;
  // What the moment is, as the manual page's list of kinds says it.
  std::string_view summary;
};

inline constexpr std::array<EventKindInfo, eventKindCount> eventKinds = {{
    {EventKind::TransitStart, "transit-start", EventRole::Start, EventTest::Earth, EventKind::TransitEnd, false,
     "the moon's centre comes onto the globe's disc"},
    {EventKind::TransitEnd, "transit-end", EventRole::End, EventTest::Earth, EventKind::TransitStart, false,
     "the moon's centre leaves the globe's disc"},
    {EventKind::ShadowStart, "shadow-start", EventRole::Start, EventTest::Shadow, EventKind::ShadowEnd, false,
     "the centre of the moon's shadow comes onto the globe"},
    {EventKind::ShadowEnd, "shadow-end", EventRole::End, EventTest::Shadow, EventKind::ShadowStart, false,
     "the centre of the moon's shadow leaves the globe"},
    {EventKind::OccultationStart, "occultation-start", EventRole::Start, EventTest::Earth, EventKind::OccultationEnd,
     false, "the moon's centre goes behind the globe"},
    {EventKind::OccultationEnd, "occultation-end", EventRole::End, EventTest::Earth, EventKind::OccultationStart,
     false, "the moon's centre comes out from behind the globe"},
    {EventKind::EclipseStart, "eclipse-start", EventRole::Start, EventTest::Sun, EventKind::EclipseEnd, false,
     "the moon's centre enters the globe's shadow"},
    {EventKind::EclipseEnd, "eclipse-end", EventRole::End, EventTest::Sun, EventKind::EclipseStart, false,
     "the moon's centre leaves the globe's shadow"},
    {EventKind::ElongationEast, "elongation-east", EventRole::Moment, EventTest::RingAxis, std::nullopt, false,
     "the moon at its greatest distance east of Saturn along the rings"},
    {EventKind::ElongationWest, "elongation-west", EventRole::Moment, EventTest::RingAxis, std::nullopt, false,
     "the moon at its greatest distance west of Saturn along the rings"},
    {EventKind::ConjunctionInferior, "conjunction-inferior", EventRole::Moment, EventTest::RingAxis, std::nullopt,
     false, "the moon passes Saturn's centre on the near side"},
    {EventKind::ConjunctionSuperior, "conjunction-superior", EventRole::Moment, EventTest::RingAxis, std::nullopt,
     false, "the moon passes Saturn's centre on the far side"},
    {EventKind::MutualOccultation, "mutual-occultation", EventRole::Moment, EventTest::MutualSight, std::nullopt,
     false, "another moon passes in front of the moon: first, maximum and last contact"},
    {EventKind::MutualEclipse, "mutual-eclipse", EventRole::Moment, EventTest::MutualShadow, std::nullopt, false,
     "the moon passes through another's shadow: first, maximum and last contact"},
    {EventKind::Opposition, "opposition", EventRole::Moment, EventTest::LongitudeFromSun, std::nullopt, true,
     "Saturn opposite the Sun in ecliptic longitude"},
    {EventKind::SolarConjunction, "solar-conjunction", EventRole::Moment, EventTest::LongitudeFromSun, std::nullopt,
     true, "Saturn at the Sun's ecliptic longitude"},
    {EventKind::EarthRingCrossing, "earth-ring-crossing", EventRole::Moment, EventTest::EarthRingTilt, std::nullopt,
     true, "the Earth crosses the plane of the rings"},
    {EventKind::SunRingCrossing, "sun-ring-crossing", EventRole::Moment, EventTest::SunRingTilt, std::nullopt, true,
     "the Sun crosses the plane of the rings"},
}};

constexpr const EventKindInfo& InfoOf(EventKind kind) { return eventKinds[static_cast<std::size_t>(kind)]; }

// "transit-start" and so on.
std::string_view EventKindName(EventKind kind);
std::optional<EventKind> ParseEventKind(std::string_view name);

// The start an end closes; nullopt for a start or a moment.
std::optional<EventKind> StartKindOf(EventKind end);
// The end that closes a start; nullopt for an end or a moment.
std::optional<EventKind> EndKindOf(EventKind start);

// Whether a kind's moment is a root of one of the globe's tests (a
// contact, with a disc's first to fourth when asked for).
constexpr bool IsContactKind(EventKind kind) { return InfoOf(kind).role != EventRole::Moment; }

}  // namespace talven
