// How high Saturn and the Sun stand at the observer's site.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_geometry.h"
#include "model/observer_site.h"

namespace talven {

// "LAT,LON" or "LAT,LON,HEIGHT": decimal degrees, latitude -90 to 90,
// longitude -180 to 180 (east positive, west negative: one name for each
// place), height in metres (minimumSiteHeightM to maximumSiteHeightM, 0
// when not given); nullopt when the text is not that.
std::optional<ObserverSite> ParseObserverSite(std::string_view text);
// The same text back, each number as the shortest that reads back to it,
// the height only when it is not 0: what the preferences file keeps.
std::string ObserverSiteText(const ObserverSite& site);
// The heights a site may have: the shore of the Dead Sea to above the
// highest mountain.
inline constexpr double minimumSiteHeightM = -500;
inline constexpr double maximumSiteHeightM = 9000;
// The one line that says what a site is, for any surface that asks for one.
inline constexpr std::string_view siteFormatText =
    "LATITUDE,LONGITUDE[,HEIGHT] in degrees and metres (latitude -90 to 90, longitude -180 to 180, east positive)";

// Altitude in degrees from the local hour angle, the declination and the
// latitude (radians).
double Altitude(double hourAngleRad, double declinationRad, double latitudeRad);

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
// What the night's rise, set and transit times are found from: the
// altitudes, Saturn's local hour angle (-pi up to pi, 0 on the meridian,
// negative before it) and the Sun's distance, for its disc.
struct SitePlaces {
  SiteAltitudes altitudes;
  double saturnHourAngleRad = 0;
  double sunDistanceAU = 1;
  // The places of date the altitudes are taken from, and the site's
  // apparent sidereal time (radians).
  double saturnRightAscensionRad = 0;
  double saturnDeclinationRad = 0;
  double sunRightAscensionRad = 0;
  double sunDeclinationRad = 0;
  double localSiderealRad = 0;
};

// How the precession-nutation of date is taken. Full: IAU 2006/2000A for
// the day (the Sun's and the sidereal time's) and Saturn's from granules
// of a few days, as the events' altitudes have it. Abridged: IAU 2000B
// (within a milliarcsecond of it) for the day, Saturn's too, whose
// nutation moves by well under an arcsecond in the day: a fifth of the
// cost of a night's times, which change by hundredths of a second.
enum class SiteNutation { Full, Abridged };

class SiteSky {
 public:
  explicit SiteSky(const ObserverSite& site, SiteNutation nutation = SiteNutation::Full)
      : site_(site), nutation_(nutation) {}
  SiteAltitudes AltitudesAt(double julianDateUt) { return PlacesAt(julianDateUt).altitudes; }
  SitePlaces PlacesAt(double julianDateUt);
  // The day's precession-nutation matrix (J2000 to the true equator of
  // date) and the site's apparent sidereal time (radians, returned), as
  // PlacesAt takes them at a moment: for the places of other bodies.
  double FrameAt(double julianDateUt, double precessionNutation[3][3]);
  // The site's apparent sidereal time (radians) alone, as PlacesAt takes
  // it: with places interpolated between moments, the altitudes at any
  // moment between them.
  double LocalSiderealRadAt(double julianDateUt);

 private:
  double LocalSiderealRad(double julianDateUt, double julianDateTt);
  // The Sun's place of date from the Earth's heliocentric one.
  void SunPlace(const Vector3& earthHelioAU, double& rightAscensionRad, double& declinationRad) const;
  ObserverSite site_;
  SiteNutation nutation_;
  PlanetSegments planets_;
  PrecessionNutationGranules saturnPrecessionNutation_;
  // The Sun's: the day's matrix and equation of the equinoxes; the last
  // two days', so that a night's events, found after its times
  // scanned into the next day, do not compute the first day's again.
  struct Day {
    double day = -1;
    double precessionNutation[3][3]{};
    double equationOfEquinoxesRad = 0;
  };
  Day days_[2];
  int current_ = 0;
};

// The night an observer can use: Saturn at least 10 degrees up and the Sun
// at least 12 degrees down.
inline constexpr double minimumSaturnAltitudeDeg = 10;
inline constexpr double maximumSunAltitudeDeg = -12;

}  // namespace talven
