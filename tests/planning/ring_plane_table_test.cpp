// The Earth's ring-plane crossings of 1995-96 against the table of the
// rings archive: PDS Rings Node, Saturn ring-plane crossing 1995-96
// predictions, Nicholson, Tucson 1994 RPX workshop proceedings, files
// pdn_14/15/17 (Rpx2000.out), pole of French et al. 1993.
//
// The table's Be is the latitude of the Earth seen from Saturn's centre on
// the ring plane, degrees: the astronomers' sign, positive with the north
// face toward the Earth (before 1995-05-22 and after 08-10, until
// 1996-02-11), so the program's ringTiltEarthDeg with its sign turned. Each
// of the table's three pages gives the pole it used. With that pole, light
// time and the aberration of Saturn's own motion (as the event search takes
// the crossings) the precise model gives the table's Be to 0.000012 deg on
// the rows below (without the aberration, 0.0008 deg off on every page).
// The table's day reads as TT: taken as UTC, the rows are off by up to
// 0.000035 deg, each page by the tilt's change in 61-62 s (TT - UTC) and in
// its sense; delta2 of May 20.0 rounds to the table's only from TT.
//
// The crossings (the zero of Be):
//   table's pole, the model that reproduces the rows (table's day, TT):
//     1995-05-22 05:18, 1995-08-10 20:54, 1996-02-11 23:34
//     (UTC 05:17, 20:53, 23:33; from the rows alone, a parabola through
//     each page's 16 or 17 rows carried two days on: 05:16, 20:55, 23:33 TT)
//   IAU pole, the event search (UTC): 05:34, 20:36 (RingPlaneCrossings in
//     disc_contacts_test.cpp), 23:43
#include <gtest/gtest.h>

#include <erfam.h>

#include <cmath>

#include "ephemeris/calendar.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/vectors.h"
#include "planning/sky_events.h"

namespace talven {
namespace {

struct TablePage {
  int year, month;
  double poleRightAscensionDeg, poleDeclinationDeg;  // J2000, for the page's first day
  double firstDay;                                   // the page's first row
  double firstDistanceAU;                            // and its delta2
};

// The Be tolerance: the table prints five decimals; 0.0001 deg is two and
// a half to five minutes of the tilt's change.
constexpr double kBeToleranceDeg = 0.0001;
// delta2 is printed to four decimals.
constexpr double kDistanceToleranceAU = 0.00005;

constexpr TablePage kPages[] = {
    {1995, 5, 40.58658, 83.53718, 20, 10.0165},
    {1995, 8, 40.58644, 83.53717, 9, 8.7996},
    {1996, 2, 40.58613, 83.53714, 10, 10.3825},
};

struct Row {
  int page;
  double day;  // of the page's month, TT
  double beDeg;
};

// A handful of each page's rows: the first, some between, the last.
constexpr Row kRows[] = {
    {0, 20.00000, 0.06709},  {0, 20.20833, 0.06067},  {0, 20.41667, 0.05427},  {0, 20.62500, 0.04789},
    {1, 9.00000, -0.05205},  {1, 9.20833, -0.04635},  {1, 9.41667, -0.04062},  {1, 9.66667, -0.03372},
    {2, 10.00000, 0.10596},  {2, 10.20833, 0.09487},  {2, 10.41667, 0.08378},  {2, 10.62500, 0.07267},
};

Vector3 PoleOf(const TablePage& page) {
  const double alpha = page.poleRightAscensionDeg * ERFA_DD2R;
  const double delta = page.poleDeclinationDeg * ERFA_DD2R;
  return {std::cos(delta) * std::cos(alpha), std::cos(delta) * std::sin(alpha), std::sin(delta)};
}

// The moment (UTC) of a day of a page, the day in TT.
double UtOfTableDay(const TablePage& page, double day) {
  const double tt = *GregorianJulianDate(page.year, page.month, 1, 0, 0) + (day - 1);
  return tt - DeltaTSeconds(tt) / ERFA_DAYSEC;
}

// The table's Be at a moment of its day, by the precise model with the
// table's pole in place of the IAU's and Saturn's aberration, as the event
// search has it.
double ModelBeDeg(const TablePage& page, double day) {
  PreciseEphemeris e = ComputePreciseEphemeris(UtOfTableDay(page, day));
  e.pole = PoleOf(page);
  e.ringTiltEarthDeg = RingTiltDeg(e.pole, e.earthToSaturn);
  return -AberratedRingTiltEarthDeg(e);
}

TEST(RingPlaneTable, BeWithTheTablesPole) {
  for (const Row& row : kRows) {
    const TablePage& page = kPages[row.page];
    const double be = ModelBeDeg(page, row.day);
    EXPECT_NEAR(be, row.beDeg, kBeToleranceDeg) << page.year << "-" << page.month << " day " << row.day;
  }
  // delta2, the distance the light crossed, on each page's first row.
  for (const TablePage& page : kPages) {
    const double ut = UtOfTableDay(page, page.firstDay);
    EXPECT_NEAR(ComputePreciseEphemeris(ut).earthSaturnDistanceAU, page.firstDistanceAU, kDistanceToleranceAU)
        << page.year << "-" << page.month;
  }
}

}  // namespace
}  // namespace talven
