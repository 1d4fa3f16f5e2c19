// The moons' mutual events: one moon passing in front of another as the
// observer sees them (an occultation), or one in the shadow of another (an
// eclipse, from the outer edge of the penumbra of the Sun's disc), for
// every pair of the eight moons, around Saturn's equinoxes when the Earth
// and the Sun stand near the moons' orbital planes.
//
// Found from the same scan moments as the other events (scanStepDays
// apart): at each step a pair whose discs may meet before the next one,
// by their straight motion from the first and a margin for the curve of
// their orbits and for light time, is followed until they part (a pair
// far out of reach is not looked at again until its two moons' speeds
// could have brought it near); the moments followed are then refined
// between the scan moments (mutual_geometry.h) to the first contact, the
// closest approach (the maximum) and the last.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "planning/mutual_geometry.h"
#include "planning/sky_events.h"

namespace talven {

enum class MutualKind { Occultation, Eclipse };

struct MutualEvent {
  MutualKind kind = MutualKind::Occultation;
  int moon = 0;  // hidden or darkened, 0 Mimas to 7 Iapetus
  int by = 1;    // the one in front, or casting the shadow
  // The contacts, Julian dates UTC: the discs (or the disc and the
  // penumbra) begin to overlap, are closest, and last overlap. An event
  // already under way when the scan starts has no first contact (-inf),
  // one still under way when it ends no last (+inf).
  double firstJulianDateUt = 0;
  double maximumJulianDateUt = 0;
  double lastJulianDateUt = 0;
  MutualType type = MutualType::Partial;
  // At the maximum: the share of the moon's disc covered (occultation) or
  // of its light lost (eclipse), and the fall of the two moons' light
  // together (CombinedMagnitudeDrop).
  double share = 0;
  double magnitudeDrop = 0;
  // False when the moon is behind Saturn's globe or in its shadow then.
  bool seen = true;
};

// The events of the pairs that include a chosen moon, from scan moments one
// step apart handed on in order; each event is handed on when its pair has
// parted, some steps after its last contact.
class MutualScanner {
 public:
  MutualScanner(const std::array<bool, preciseMoonCount>& moons, bool occultations, bool eclipses);
  MutualScanner(const MutualScanner&) = delete;
  MutualScanner& operator=(const MutualScanner&) = delete;

  void Scan(const MutualMoment& moment, const std::function<void(const MutualEvent&)>& found);
  // Closes the pairs still followed.
  void Finish(const std::function<void(const MutualEvent&)>& found);
  // No event handed on from now on has a first contact before this moment.
  double Horizon() const;

 private:
  // One for each pair and kind asked for, in the order of the pairs.
  struct Track {
    int a = 0;
    int b = 1;
    MutualKind kind = MutualKind::Occultation;
    bool open = false;
    std::vector<MutualMoment> moments;
    // While closed: the screen puts the pair out of reach at every step
    // before this moment, for steps up to quietStepDays long.
    double quietUntilJulianDateUt = 0;
    double quietStepDays = 0;
  };
  // The screen of a pair at one step: whether its discs may meet before
  // the next, and if not, for how many days from then on they cannot.
  struct Screened {
    bool near = false;
    double quietDays = 0;
  };
  // What the screen of every pair shares at one moment, each moon's:
  // its acceleration (its speed squared over its distance from Saturn),
  // its speed and the direction of the sunlight through it.
  struct MoonScreen {
    double accelerationKmPerDay2 = 0;
    double speedKmPerDay = 0;
    Vector3 sunlight{};
    // For a first look: its distance from Saturn and its light-time shift's
    // length, and its place as seen (with that shift) and its velocity
    // across the Earth's line of sight and across the Sun's direction from
    // Saturn.
    double distanceKm = 0;
    double shiftKm = 0;
    Vector3 acrossSight{}, movingAcrossSight{};
    Vector3 acrossSun{}, movingAcrossSun{};
  };
  // The shared values of one step, and each moon's once a pair of it is
  // screened in that step.
  void Prepare(const MutualMoment& m);
  void PrepareMoon(const MutualMoment& m, int moon);
  Screened Near(const MutualMoment& m, int a, int b, MutualKind kind, double stepDays) const;
  void Close(Track& track, const std::function<void(const MutualEvent&)>& found);

  std::array<MoonScreen, preciseMoonCount> moons_{};
  std::array<bool, preciseMoonCount> prepared_{};
  bool stepPrepared_ = false;
  double tanSunRadius_ = 0;
  double observerKm_ = 0;
  double saturnSpeedKmPerDay_ = 0;
  bool started_ = false;
  MutualMoment previous_;
  std::vector<Track> tracks_;
  int openTracks_ = 0;
};

// Every mutual event of the moons and kinds asked for with a contact in
// [first, last], in order of first contact, scanned from sky's series, the
// occultations seen from the Earth's centre or from a site.
void FindMutualEvents(double firstJulianDateUt, double lastJulianDateUt,
                      const std::array<bool, preciseMoonCount>& moons, bool occultations, bool eclipses,
                      SkySource& sky, const std::function<void(const MutualEvent&)>& found,
                      const std::optional<ObserverSite>& site = std::nullopt);
std::vector<MutualEvent> FindMutualEvents(double firstJulianDateUt, double lastJulianDateUt,
                                          const std::array<bool, preciseMoonCount>& moons, bool occultations,
                                          bool eclipses, SkySource& sky,
                                          const std::optional<ObserverSite>& site = std::nullopt);

}  // namespace talven
