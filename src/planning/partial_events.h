// The partial events of a disc's contacts: an approach of the moon's
// centre to an edge it does not cross, while its disc does, makes the
// disc's first and fourth contacts about it partial; and the holding back
// of first contacts that such an approach, found later, may still mark.
#pragma once

#include <vector>

#include "planning/event_kinds.h"
#include "planning/sky_events.h"

namespace talven {

// Where a disc's contact was missed by the centre: the moon, the test, the
// moment of the closest approach and the fraction of the diameter that
// crosses then; FindEvents marks the first and fourth contacts about it.
struct PartialApproach {
  int moon = 0;
  EventTest test = EventTest::Earth;
  double julianDateUt = 0;
  double crossingFraction = 0;
  // Whether the first contact has been looked for: it is found before the
  // approach is, and is pending then (HeldForPartials).
  bool firstSought = false;
};

// A partial event's first and fourth contacts among `events`, which hold
// every contact the scan found: the last first contact of the moon and
// test before the closest approach with no fourth between, and the next
// fourth after it with no first between. An approach whose fourth is
// marked is done and dropped, so that it marks no later event's.
void MarkPartials(std::vector<PartialApproach>& partials, std::vector<SkyEvent>& events);

// The moment before which the pending events may be handed on, the
// horizon or earlier: a first contact not yet closed by its fourth may
// still be marked partial.
double HeldForPartials(const std::vector<SkyEvent>& pending, double horizon);

// Drops the approaches whose contacts have all been handed on.
void ForgetPartials(std::vector<PartialApproach>& partials, double horizon);

}  // namespace talven
