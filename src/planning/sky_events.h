// The events an observer plans a night by: a moon's contacts with the globe
// and its shadow, its elongations and conjunctions, and Saturn's own
// oppositions, conjunctions with the Sun and ring-plane crossings, each at
// its moment in UTC. Found on the precise model only: the compact one has no
// globe shadow and no true orbits to time them by.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "ephemeris/precise/precise_ephemeris.h"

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
  Opposition,
  SolarConjunction,
  EarthRingCrossing,
  SunRingCrossing,
};
inline constexpr int eventKindCount = 16;
// The moon of Saturn's own events.
inline constexpr int saturnItself = -1;

// "transit-start" and so on, as the output and --kinds write them.
std::string_view EventKindName(EventKind kind);
std::optional<EventKind> ParseEventKind(std::string_view name);

struct SkyEvent {
  double julianDateUt = 0;
  int moon = saturnItself;  // 0 Mimas to 7 Iapetus
  EventKind kind = EventKind::Opposition;
  // False when the moon is hidden at that moment by the other phenomenon:
  // an eclipse's contact while it is behind the globe, an occultation's
  // while it is in the shadow, an elongation or conjunction while it is
  // hidden by either.
  bool seen = true;
};

struct EventQuery {
  double firstJulianDateUt = 0;
  double lastJulianDateUt = 0;
  std::array<bool, preciseMoonCount> moons{};
  std::array<bool, eventKindCount> kinds{};
};

// The sky the search reads: single moments for refining, and consecutive
// moments for the scan. The precise model in the program; a made-up sky of
// known events in the tests.
class SkySource {
 public:
  virtual ~SkySource() = default;
  virtual PreciseEphemeris At(double julianDateUt) = 0;
  // Starts a run of moments stepDays apart; Next gives the first, then one
  // step later at each call.
  virtual void StartSeries(double firstJulianDateUt, double stepDays) = 0;
  virtual const PreciseEphemeris& Next() = 0;
};

// The precise model as a SkySource.
class PreciseSky final : public SkySource {
 public:
  PreciseEphemeris At(double julianDateUt) override;
  void StartSeries(double firstJulianDateUt, double stepDays) override;
  const PreciseEphemeris& Next() override;

 private:
  std::optional<PreciseEphemerisSeries> series_;
};

// The Sun's geocentric direction on the J2000 equator at a moment in TT,
// from ERFA's Earth (eraEpv00).
Vector3 SunDirection(double julianDateTt);

// Every event of the query in its range, sorted by time. The coarse scan
// steps scanStepDays; a contact shorter than a step is still found from the
// closest approach between steps.
std::vector<SkyEvent> FindEvents(const EventQuery& query, SkySource& sky);

// The scan step: short against Mimas's transits (about two hours), the
// shorter grazing ones found from the closest approach; long enough to scan
// a year quickly.
inline constexpr double scanStepDays = 10.0 / 1440.0;

}  // namespace talven
