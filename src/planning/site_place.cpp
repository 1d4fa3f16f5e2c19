#include "planning/site_place.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace talven {

namespace {

// Metres in a kilometre: ERFA's geodetic conversion works in metres.
constexpr double metresPerKm = 1000;

}  // namespace

SitePlace::SitePlace(const ObserverSite& site) {
  double metres[3] = {0, 0, 0};
  // The site comes parsed into its ranges, for which eraGd2gc has no
  // failure.
  eraGd2gc(ERFA_WGS84, site.longitudeDeg * ERFA_DD2R, site.latitudeDeg * ERFA_DD2R, site.heightM, metres);
  terrestrialKm_ = {metres[0] / metresPerKm, metres[1] / metresPerKm, metres[2] / metresPerKm};
}

Vector3 SitePlace::FromEarthCentreKm(double julianDateUt, double julianDateTt) {
  double matrix[3][3];
  precessionNutation_.At(julianDateTt, matrix);
  const double day = std::floor(julianDateTt);
  if (day != day_) {
    day_ = day;
    // The granules lie on whole Julian days: the day's matrix comes from
    // the moment's granule, fitted already.
    double dayMatrix[3][3];
    precessionNutation_.At(day, dayMatrix);
    // Apparent less mean sidereal time, as SiteSky takes it once a day.
    equationOfEquinoxesRad_ = eraAnpm(eraGst06(day, 0, day, 0, dayMatrix) - eraGmst06(day, 0, day, 0));
  }
  const double siderealRad = eraGmst06(julianDateUt, 0, julianDateTt, 0) + equationOfEquinoxesRad_;
  // Onto the true equator and equinox of date: the Earth's axes turned
  // east by the sidereal time.
  const double c = std::cos(siderealRad);
  const double s = std::sin(siderealRad);
  const Vector3 ofDate = {c * terrestrialKm_[0] - s * terrestrialKm_[1], s * terrestrialKm_[0] + c * terrestrialKm_[1],
                          terrestrialKm_[2]};
  // The matrix turns J2000 into of date; its transpose turns back.
  Vector3 j2000{};
  for (int k = 0; k < 3; ++k) {
    j2000[k] = matrix[0][k] * ofDate[0] + matrix[1][k] * ofDate[1] + matrix[2][k] * ofDate[2];
  }
  return j2000;
}

}  // namespace talven
