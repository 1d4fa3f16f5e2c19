// Where the observer's site stands from the Earth's centre, on the axes of
// the precise model's vectors, so that the event search's lines of sight
// can diverge from the site rather than from the centre.
#pragma once

#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/vectors.h"
#include "model/observer_site.h"

namespace talven {

// The site's geocentric place, J2000 equator, km, at many moments in
// order (Julian dates in UTC, taken as UT1, and in TT, as the precise model
// has them):
//   the site's point of the WGS84 ellipsoid at its latitude, longitude
//   and height (eraGd2gc), polar motion left out;
//   turned by Greenwich apparent sidereal time into the true equator and
//   equinox of date: IAU 2006 mean sidereal time (eraGmst06) and the
//   equation of the equinoxes, kept for a day as SiteSky keeps it, taken
//   with the model's own matrix (eraGst06 less eraGmst06);
//   and by the inverse of the model's precession-nutation matrix (IAU
//   2000B, from granules of a few days) onto the J2000 axes.
// Within a few metres of ERFA's whole IAU 2006/2000A matrix of the moment
// (what the day's equation of the equinoxes leaves). At Saturn the site
// moves a moon against the globe by under 6,400 km times the moon's
// distance before or behind the globe over Saturn's from the Earth: some
// 6 km for Titan; a metre at the site moves it by a millimetre.
class SitePlace {
 public:
  explicit SitePlace(const ObserverSite& site);
  Vector3 FromEarthCentreKm(double julianDateUt, double julianDateTt);

 private:
  // On the Earth's own axes (x toward longitude 0, z the pole), km.
  Vector3 terrestrialKm_{};
  PrecessionNutationGranules precessionNutation_;
  double day_ = -1;
  double equationOfEquinoxesRad_ = 0;
};

}  // namespace talven
