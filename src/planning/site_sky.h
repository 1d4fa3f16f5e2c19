// How high Saturn and the Sun stand at the observer's site.
#pragma once

#include <optional>
#include <string_view>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_geometry.h"
#include "model/observer_site.h"

namespace talven {

// "LAT,LON" in decimal degrees, latitude -90 to 90, longitude -180 to 180
// (east positive, west negative: one name for each place);
// nullopt when the text is not that.
std::optional<ObserverSite> ParseObserverSite(std::string_view text);

struct SiteAltitudes {
  double saturnDeg = 0;
  double sunDeg = 0;
};

// Geometric altitudes (refraction ignored) of Saturn's and the Sun's
// apparent places at a moment in UTC, with UT1 taken as UTC, for many
// moments in order: Saturn's place as the precise model has it (the same
// TT, planets and light time), its precession-nutation from granules of a
// few days that keep ERFA's matrix to the last few bits; for the Sun the
// Earth of that same place, and nutation, the costly part, kept for a day,
// in which it moves the altitudes by well under a thousandth of a degree.
class SiteSky {
 public:
  explicit SiteSky(const ObserverSite& site) : site_(site) {}
  SiteAltitudes AltitudesAt(double julianDateUt);

 private:
  ObserverSite site_;
  PlanetSegments planets_;
  PrecessionNutationGranules saturnPrecessionNutation_;
  // The Sun's: the day's matrix (IAU 2006/2000A) and equation of the
  // equinoxes.
  double day_ = -1;
  double precessionNutation_[3][3]{};
  double equationOfEquinoxesRad_ = 0;
};

// The night an observer can use: Saturn at least 10 degrees up and the Sun
// at least 12 degrees down.
inline constexpr double minimumSaturnAltitudeDeg = 10;
inline constexpr double maximumSunAltitudeDeg = -12;

}  // namespace talven
