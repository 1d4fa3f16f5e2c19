// The moons' events, found by a scan of the precise model's moments a
// scanStepDays apart: the sign changes of the globe's clearances between
// two moments are the contacts, the turns at the middle one of three are
// the elongations and the close approaches that may hide a contact too
// short to show at the moments; each is refined between the moments it
// lies between (event_search.h) on the cubic of moon_geometry.h.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "planning/event_kinds.h"
#include "planning/moon_geometry.h"
#include "planning/partial_events.h"
#include "planning/sky_events.h"

namespace talven {

class MoonScanner {
 public:
  // Events go to `events` as they are found, in no order, each once and
  // of every kind and contact whatever the query lists (its kinds,
  // contacts and range are for FindEvents to pick): a partial event's
  // marks are placed among them all. The partial approaches go to
  // `partials`.
  // `sky` gives the moments the scan does not hold: an eclipse's middle.
  MoonScanner(const EventQuery& query, SkySource& sky, std::vector<SkyEvent>& events,
              std::vector<PartialApproach>& partials);

  // No event found at a later moment lies before this one: the moment
  // before the last one added (a turn's bracket spans two steps), less a
  // step to spare for the refinements' last tolerance.
  double Horizon() const;

  // The next scan moment, scanStepDays after the last.
  void Add(const ScanMoment& moment);

 private:
  // Which of a disc's edges a clearance is, or its centre's.
  enum class Role { Least, Centre, Greatest };
  // A clearance the scan follows: which test, and which edge.
  struct Field {
    EventTest test;
    Role role;
  };

  std::span<const Field> Fields() const;
  static double Value(const MoonGeometry& g, Field field);
  const ScanMoment& Moment(int back) const { return moments_[(count_ - back) % 3]; }
  const MoonGeometry& Geometry(int back, int moon) const { return geometry_[(count_ - back) % 3][moon]; }

  // The moon's situation at any moment of the last two steps.
  MoonSituation SituationAt(int moon, double julianDateUt) const;
  MoonGeometry At(int moon, double julianDateUt, Detail detail = Detail::Centre,
                  std::optional<EventTest> only = std::nullopt) const;
  double ValueAt(int moon, Field field, double julianDateUt) const;

  // Sign changes within the last step.
  void Segment(int moon);
  // A turn at the middle one of the last three moments: an elongation, or
  // a close approach to the globe or its shadow that may hide a contact.
  void Turn(int moon);
  // The centre's closest approach to an edge it does not cross.
  void NotePartial(int moon, EventTest test, double t, double ta, double tc);
  // The contact where the clearance `field` changes sign between ta and tb.
  void Contact(int moon, Field field, double ta, double fa, double tb, double fb);
  // The magnitudes a moon has lost at a moment, from the model's own
  // sunlit share of its disc.
  double MiddleLoss(int moon, double julianDateUt);
  void Record(int moon, EventKind kind, double t, bool seen, EventContact contact = EventContact::Centre,
              double sunlitFraction = 1, double magnitudeLoss = std::numeric_limits<double>::quiet_NaN());

  const EventQuery& query_;
  SkySource& sky_;
  // Each moon's last eclipse start at each contact, for the middle of the
  // eclipse its end closes.
  std::array<std::array<double, 5>, preciseMoonCount> eclipseStarts_ = [] {
    std::array<std::array<double, 5>, preciseMoonCount> none{};
    for (auto& moon : none) moon.fill(std::numeric_limits<double>::quiet_NaN());
    return none;
  }();
  std::vector<SkyEvent>& events_;
  std::vector<PartialApproach>& partials_;
  Timing timing_;
  std::array<ScanMoment, 3> moments_{};
  std::array<std::array<MoonGeometry, preciseMoonCount>, 3> geometry_{};
  long long count_ = 0;
};

}  // namespace talven
