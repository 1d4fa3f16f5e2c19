#include "planning/partial_events.h"

#include <algorithm>

namespace talven {

namespace {

// The kinds a test's contacts are listed as.
bool OfTest(EventKind kind, EventTest test) { return IsContactKind(kind) && InfoOf(kind).test == test; }

// A disc's first contact may yet be marked partial (MarkPartials) by the
// centre's closest approach, noted by the scan up to two steps after the
// disc's fourth contact: until a fourth of the same moon and test has
// fallen behind `horizon`, a pending first contact holds the horizon at
// its own moment. No partial event lasts a day (Iapetus's, the slowest,
// last hours), so one older than kPartialHeldDays is held no longer.
constexpr double kPartialHeldDays = 2;

bool IsFourthOf(const SkyEvent& fourth, const SkyEvent& first) {
  if (fourth.contact != EventContact::Fourth || fourth.body != first.body) return false;
  if (fourth.julianDateUt <= first.julianDateUt) return false;
  for (EventTest test : {EventTest::Earth, EventTest::Sun, EventTest::Shadow}) {
    if (OfTest(first.kind, test)) return OfTest(fourth.kind, test);
  }
  return false;
}

}  // namespace

void MarkPartials(std::vector<PartialApproach>& partials, std::vector<SkyEvent>& events) {
  std::erase_if(partials, [&events](PartialApproach& p) {
    SkyEvent* first = nullptr;
    SkyEvent* fourth = nullptr;
    for (SkyEvent& e : events) {
      if (e.body != EventBody::Moon(p.moon) || !OfTest(e.kind, p.test)) continue;
      if (e.contact == EventContact::First && e.julianDateUt <= p.julianDateUt &&
          (first == nullptr || e.julianDateUt > first->julianDateUt)) {
        first = &e;
      }
      if (e.contact == EventContact::Fourth && e.julianDateUt >= p.julianDateUt &&
          (fourth == nullptr || e.julianDateUt < fourth->julianDateUt)) {
        fourth = &e;
      }
    }
    // A fourth before the approach and after that first ends an earlier
    // event; a first after the approach and before that fourth starts a
    // later one.
    for (const SkyEvent& e : events) {
      if (e.body != EventBody::Moon(p.moon) || !OfTest(e.kind, p.test)) continue;
      if (first != nullptr && e.contact == EventContact::Fourth && e.julianDateUt > first->julianDateUt &&
          e.julianDateUt < p.julianDateUt) {
        first = nullptr;
      }
    }
    for (const SkyEvent& e : events) {
      if (e.body != EventBody::Moon(p.moon) || !OfTest(e.kind, p.test)) continue;
      if (fourth != nullptr && e.contact == EventContact::First && e.julianDateUt > p.julianDateUt &&
          e.julianDateUt < fourth->julianDateUt) {
        fourth = nullptr;
      }
    }
    if (!p.firstSought) {
      p.firstSought = true;
      if (first != nullptr) {
        first->partial = true;
        first->crossingFraction = p.crossingFraction;
      }
    }
    if (fourth == nullptr) return false;
    fourth->partial = true;
    fourth->crossingFraction = p.crossingFraction;
    return true;
  });
}

double HeldForPartials(const std::vector<SkyEvent>& pending, double horizon) {
  double held = horizon;
  for (const SkyEvent& first : pending) {
    if (first.contact != EventContact::First || first.julianDateUt >= held) continue;
    if (first.julianDateUt < horizon - kPartialHeldDays) continue;
    const bool closed = std::any_of(pending.begin(), pending.end(), [&](const SkyEvent& e) {
      return IsFourthOf(e, first) && e.julianDateUt <= horizon;
    });
    if (!closed) held = first.julianDateUt;
  }
  return held;
}

// Their fourth contact (after them) is behind the horizon once they are
// that far behind it.
void ForgetPartials(std::vector<PartialApproach>& partials, double horizon) {
  std::erase_if(partials, [horizon](const PartialApproach& p) { return p.julianDateUt < horizon - kPartialHeldDays; });
}

}  // namespace talven
