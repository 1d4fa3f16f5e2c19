#include "planning/site_sky.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/vectors.h"
#include "planning/site_place.h"

namespace talven {
namespace {

// Saturn's altitude at the site from the whole model's apparent place at
// the moment, with sidereal time as the site takes it (the equation of
// the equinoxes of the day).
double WholeModelSaturnAltitudeDeg(const ObserverSite& site, double julianDateUt) {
  const PreciseEphemeris e = ComputePreciseEphemeris(julianDateUt);
  const double day = std::floor(e.julianDateTt);
  const double siderealRad = eraGmst06(julianDateUt, 0, e.julianDateTt, 0) + eraEe06a(ERFA_DJ00, day - ERFA_DJ00);
  const double hourAngleRad = siderealRad + site.longitudeDeg * ERFA_DD2R - e.rightAscensionDeg * ERFA_DD2R;
  const double latitudeRad = site.latitudeDeg * ERFA_DD2R;
  const double declinationRad = e.declinationDeg * ERFA_DD2R;
  return std::asin(std::sin(latitudeRad) * std::sin(declinationRad) +
                   std::cos(latitudeRad) * std::cos(declinationRad) * std::cos(hourAngleRad)) *
         ERFA_DR2D;
}

TEST(SiteSky, SaturnsAltitudeIsThatOfTheWholeModelsPlace) {
  // Moments a few hours apart over ten days, in the planets' tables (2027)
  // and outside them (1850, 2101), north and south, east and west; a run of
  // moments from the site's own planets and precession-nutation granules
  // against each moment of the whole model alone. 1e-9 degrees: what the
  // granules may leave is a millionth of that, a wrong time scale, light
  // time or matrix a thousand times more.
  const ObserverSite sites[] = {{48.2, 16.4}, {-33.9, 18.4}, {40.7, -74.0}};
  for (const double first : {2461406.5, 2396758.5, 2488434.5}) {
    for (const ObserverSite& site : sites) {
      SiteSky sky(site);
      for (double jd = first; jd < first + 10; jd += 0.37) {
        EXPECT_NEAR(sky.AltitudesAt(jd).saturnDeg, WholeModelSaturnAltitudeDeg(site, jd), 1e-9)
            << "JD " << jd << " at " << site.latitudeDeg << "," << site.longitudeDeg;
      }
    }
  }
}

// Sites as --site and the preferences file give them: two or three
// numbers, each in its range; the text written back reads as the same site.
TEST(SiteSky, SitesAreReadWithAnOptionalHeightAndWrittenBack) {
  struct Case {
    const char* text;
    bool good;
    ObserverSite site;
  };
  const Case cases[] = {
      {"48.2,16.4", true, {48.2, 16.4, 0}},
      {"-45,-70.25,2800", true, {-45, -70.25, 2800}},
      {"0,180,-500", true, {0, 180, -500}},
      {"90,-180,9000", true, {90, -180, 9000}},
      {"48.2,16.4,9000.5", false, {}},
      {"48.2,16.4,-501", false, {}},
      {"48.2,16.4,", false, {}},
      {"48.2,16.4,1,2", false, {}},
      {"48.2,,100", false, {}},
      {"91,0", false, {}},
      {"48.2", false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<ObserverSite> site = ParseObserverSite(c.text);
    ASSERT_EQ(site.has_value(), c.good) << c.text;
    if (!site) continue;
    EXPECT_EQ(site->latitudeDeg, c.site.latitudeDeg) << c.text;
    EXPECT_EQ(site->longitudeDeg, c.site.longitudeDeg) << c.text;
    EXPECT_EQ(site->heightM, c.site.heightM) << c.text;
    const std::optional<ObserverSite> again = ParseObserverSite(ObserverSiteText(*site));
    ASSERT_TRUE(again) << ObserverSiteText(*site);
    EXPECT_EQ(again->latitudeDeg, site->latitudeDeg);
    EXPECT_EQ(again->longitudeDeg, site->longitudeDeg);
    EXPECT_EQ(again->heightM, site->heightM);
  }
  EXPECT_EQ(ObserverSiteText({48.2, 16.4, 0}), "48.2,16.4");
  EXPECT_EQ(ObserverSiteText({-45, 170.5, 12.5}), "-45,170.5,12.5");
}

// The abridged nutation of the day against the full one, Saturn's from its
// granules: over a day and a half at a few sites, the altitudes agree to
// 0.0001 degrees (0.36 arcseconds; some 2e-5 found), a fiftieth of a second
// of a rise or set.
TEST(SiteSky, TheAbridgedNutationKeepsTheAltitudesWithinATenThousandthOfADegree) {
  double worst = 0;
  for (const ObserverSite& site : {ObserverSite{48.2, 16.4, 0}, ObserverSite{-45, -70, 0}, ObserverSite{69.6, 19, 0}}) {
    SiteSky full(site);
    SiteSky abridged(site, SiteNutation::Abridged);
    for (double jd = 2461420.9; jd < 2461422.4; jd += 0.0371) {
      const SitePlaces a = full.PlacesAt(jd);
      const SitePlaces b = abridged.PlacesAt(jd);
      worst = std::max({worst, std::fabs(a.altitudes.saturnDeg - b.altitudes.saturnDeg),
                        std::fabs(a.altitudes.sunDeg - b.altitudes.sunDeg)});
    }
  }
  EXPECT_LT(worst, 1e-4);
  EXPECT_GT(worst, 0);  // they are two computations
}

TEST(SitePlace, TheSitesPlaceIsThatOfTheWholeCelestialToTerrestrialMatrix) {
  // The site's place from the Earth's centre against ERFA's IAU 2006/2000A
  // matrix of each moment (CIO based, the other route from the Earth's axes
  // to the J2000 ones), moments 0.37 days apart over ten days in and out of
  // the planets' tables. 10 m: the day's equation of the equinoxes leaves
  // up to 4 m (the fortnightly nutation moves it by some 0.08" a day),
  // IAU 2000B nutation centimetres; a matrix not inverted, a sidereal time
  // of the wrong sign or scale, or the wrong ellipsoid is off by
  // kilometres.
  const ObserverSite sites[] = {{78.2, 15.6, 0}, {0.0, -78.5, 2850}, {-33.9, 18.4, -400}, {90, 0, 0}};
  for (const double first : {2461406.5, 2396758.5, 2488434.5}) {
    for (const ObserverSite& site : sites) {
      SitePlace place(site);
      for (double jd = first; jd < first + 10; jd += 0.37) {
        const double julianDateTt = jd + DeltaTSeconds(jd) / ERFA_DAYSEC;
        double terrestrialM[3];
        ASSERT_EQ(eraGd2gc(ERFA_WGS84, site.longitudeDeg * ERFA_DD2R, site.latitudeDeg * ERFA_DD2R, site.heightM,
                           terrestrialM),
                  0);
        double matrix[3][3];
        eraC2t06a(julianDateTt, 0, jd, 0, 0, 0, matrix);
        double celestialM[3];
        eraTrxp(matrix, terrestrialM, celestialM);
        const Vector3 km = place.FromEarthCentreKm(jd, julianDateTt);
        const Vector3 expectedKm = {celestialM[0] / 1000, celestialM[1] / 1000, celestialM[2] / 1000};
        EXPECT_LT(Norm(Sub(km, expectedKm)), 0.010)
            << "JD " << jd << " at " << site.latitudeDeg << "," << site.longitudeDeg << ": " << km[0] << " "
            << km[1] << " " << km[2];
      }
    }
  }
}

}  // namespace
}  // namespace talven
