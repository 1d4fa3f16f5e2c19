// Where the observer stands, and how high Saturn and the Sun are there.
#pragma once

#include <optional>
#include <string_view>

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {

struct ObserverSite {
  double latitudeDeg = 0;   // north positive
  double longitudeDeg = 0;  // east positive
};

// "LAT,LON" in decimal degrees, latitude -90 to 90, longitude -180 to 180
// (east positive, west negative: one name for each place);
// nullopt when the text is not that.
std::optional<ObserverSite> ParseObserverSite(std::string_view text);

struct SiteAltitudes {
  double saturnDeg = 0;
  double sunDeg = 0;
};

// Geometric altitudes (refraction ignored) of Saturn's and the Sun's
// apparent places at an ephemeris's moment, with UT1 taken as UTC, for
// many moments: nutation, the costly part, is kept for a day, in which it
// moves the altitudes by well under a thousandth of a degree.
class SiteSky {
 public:
  explicit SiteSky(const ObserverSite& site) : site_(site) {}
  SiteAltitudes AltitudesAt(const PreciseEphemeris& e);

 private:
  ObserverSite site_;
  double day_ = -1;
  double precessionNutation_[3][3]{};
  double equationOfEquinoxesRad_ = 0;
};

// The night an observer can use: Saturn at least 10 degrees up and the Sun
// at least 12 degrees down.
inline constexpr double minimumSaturnAltitudeDeg = 10;
inline constexpr double maximumSunAltitudeDeg = -12;

}  // namespace talven
