/*
 * Turns a site's text into coordinates and back, and finds where Saturn and the Sun stand over
 * that site at a moment. A moment in UT is first carried to TT; the sidereal time is then taken,
 * which also selects the day's held matrix. The Sun's place is turned by that matrix, so it can be
 * found only after the sidereal time. Hour angles are the local sidereal time less the right
 * ascension, and the altitudes follow from them.
 */
#include "planning/site_sky.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <string>
#include <system_error>

#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/vectors.h"
#include "planning/sky_events.h"
#include "platform/number_text.h"

namespace talven {

namespace {

// Reads the height in metres as well as the two angles; a value equal to either bound is accepted.
std::optional<double> ParseDegrees(std::string_view text, double low, double high) {
  double value = 0;
  if (platform::ReadNumber(text, value, platform::Exponent::Allowed) != std::errc{} || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// The sine rule of altitude. On the meridian it comes to 90 less the difference of latitude and
// declination: latitude 50 and declination 20 give 60 degrees.
double Altitude(double hourAngleRad, double declinationRad, double latitudeRad) {
  return std::asin(std::sin(latitudeRad) * std::sin(declinationRad) +
                   std::cos(latitudeRad) * std::cos(declinationRad) * std::cos(hourAngleRad)) *
         ERFA_DR2D;
}

std::optional<ObserverSite> ParseObserverSite(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(',', comma + 1);
  const std::optional<double> latitude = ParseDegrees(text.substr(0, comma), -90, 90);
  // The longitude ends at the second comma, or with the text. In "51.5,-0.1,30" the commas stand
  // at 4 and 9, so 9 - 4 - 1 = 4 characters are read from 5: "-0.1".
  const std::optional<double> longitude =
      ParseDegrees(text.substr(comma + 1, second == std::string_view::npos ? std::string_view::npos : second - comma - 1),
                   -180, 180);
  if (!latitude || !longitude) return std::nullopt;
  ObserverSite site{*latitude, *longitude, 0};
  if (second != std::string_view::npos) {
    const std::optional<double> height = ParseDegrees(text.substr(second + 1), minimumSiteHeightM, maximumSiteHeightM);
    if (!height) return std::nullopt;
    site.heightM = *height;
  }
  return site;
}

std::string ObserverSiteText(const ObserverSite& site) {
  const auto shortest = [](double value) {
    char digits[32];
    return std::string(digits, platform::WriteShortest(digits, digits + sizeof digits, value));
  };
  std::string text = shortest(site.latitudeDeg);
  text += ',';
  text += shortest(site.longitudeDeg);
  if (site.heightM != 0) {
    text += ',';
    text += shortest(site.heightM);
  }
  return text;
}

// Leaves current_ on the slot of this moment's day, which FrameAt, SunPlace and PlacesAt then
// read. The sum is not wrapped into one turn.
double SiteSky::LocalSiderealRad(double julianDateUt, double julianDateTt) {
  const double day = std::floor(julianDateTt);
  if (day != days_[current_].day) {
    // The other slot either holds the wanted day or is the one to overwrite, so the day just used
    // survives. Days 10, 11, 10 compute two matrices, not three.
    current_ = 1 - current_;
  }
  Day& held = days_[current_];
  if (day != held.day) {
    held.day = day;
    if (nutation_ == SiteNutation::Full) {
      eraPnm06a(ERFA_DJ00, day - ERFA_DJ00, held.precessionNutation);
    } else {
      eraPnm00b(ERFA_DJ00, day - ERFA_DJ00, held.precessionNutation);
    }
    // eraEe06a's own sum, apparent less mean sidereal time, with the
    // apparent one from the matrix just computed: eraEe06a would compute
    // the matrix, nutation and all, a second time.
    held.equationOfEquinoxesRad = eraAnpm(eraGst06(0, 0, ERFA_DJ00, day - ERFA_DJ00, held.precessionNutation) -
                                          eraGmst06(0, 0, ERFA_DJ00, day - ERFA_DJ00));
  }
  // Apparent sidereal time at Greenwich (IAU 2006/2000A: mean sidereal
  // time and the equation of the equinoxes), then the site's.
  const double siderealRad = eraGmst06(julianDateUt, 0, julianDateTt, 0) + held.equationOfEquinoxesRad;
  return siderealRad + site_.longitudeDeg * ERFA_DD2R;
}

double SiteSky::FrameAt(double julianDateUt, double precessionNutation[3][3]) {
  const double julianDateTt = julianDateUt + DeltaTSeconds(julianDateUt) / ERFA_DAYSEC;
  const double localRad = LocalSiderealRad(julianDateUt, julianDateTt);
  // Copied only after the call above, which may have changed the slot.
  eraCr(days_[current_].precessionNutation, precessionNutation);
  return localRad;
}

void SiteSky::SunPlace(const Vector3& earthHelioAU, double& rightAscensionRad, double& declinationRad) const {
  // The Sun's direction of date: the J2000 direction turned by precession
  // and nutation. Aberration (20 arcseconds) is left out; it moves the
  // altitude by less than the printed places.
  const Vector3 sun = SunDirection(EarthPlace{earthHelioAU, {}, {}});
  double ofDate[3];
  for (int row = 0; row < 3; ++row) {
    const double(&matrix)[3][3] = days_[current_].precessionNutation;
    ofDate[row] = matrix[row][0] * sun[0] + matrix[row][1] * sun[1] + matrix[row][2] * sun[2];
  }
  eraC2s(ofDate, &rightAscensionRad, &declinationRad);
}

double SiteSky::LocalSiderealRadAt(double julianDateUt) {
  return LocalSiderealRad(julianDateUt, julianDateUt + DeltaTSeconds(julianDateUt) / ERFA_DAYSEC);
}

SitePlaces SiteSky::PlacesAt(double julianDateUt) {
  // The time scales as the precise model takes them.
  const double julianDateTt = julianDateUt + DeltaTSeconds(julianDateUt) / ERFA_DAYSEC;
  const double localRad = LocalSiderealRad(julianDateUt, julianDateTt);
  const double latitudeRad = site_.latitudeDeg * ERFA_DD2R;

  const SaturnPlace place = LocateSaturn(julianDateTt, planets_);
  double saturnPrecessionNutation[3][3];
  if (nutation_ == SiteNutation::Full) {
    saturnPrecessionNutation_.At(julianDateTt, saturnPrecessionNutation);
  } else {
    // The day's matrix is already the right one here, since the sidereal time was taken above.
    eraCr(days_[current_].precessionNutation, saturnPrecessionNutation);
  }
  const Vector3 earthToSaturn = Scale(place.geocentricAU, 1 / Norm(place.geocentricAU));
  const ApparentPlace saturn = ApparentPlaceOfDate(place, earthToSaturn, saturnPrecessionNutation);
  SitePlaces places;
  SiteAltitudes& altitudes = places.altitudes;
  const double saturnHourAngleRad = localRad - saturn.rightAscensionDeg * ERFA_DD2R;
  // Wrapped to lie about the meridian: sidereal time 6.2 less right ascension 0.1 is 6.1, which
  // becomes about -0.18, shortly before transit. The altitude below can take the unwrapped angle,
  // as only its cosine counts.
  places.saturnHourAngleRad = eraAnpm(saturnHourAngleRad);
  places.sunDistanceAU = Norm(place.earthHelioAU);
  altitudes.saturnDeg = Altitude(saturnHourAngleRad, saturn.declinationDeg * ERFA_DD2R, latitudeRad);
  places.saturnRightAscensionRad = saturn.rightAscensionDeg * ERFA_DD2R;
  places.saturnDeclinationRad = saturn.declinationDeg * ERFA_DD2R;
  places.localSiderealRad = localRad;

  SunPlace(place.earthHelioAU, places.sunRightAscensionRad, places.sunDeclinationRad);
  altitudes.sunDeg = Altitude(localRad - places.sunRightAscensionRad, places.sunDeclinationRad, latitudeRad);
  return places;
}

}  // namespace talven
