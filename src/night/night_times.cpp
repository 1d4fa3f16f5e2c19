#include "night/night_times.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ephemeris/calendar.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/vectors.h"
#include "planning/event_search.h"
#include "planning/site_sky.h"

namespace talven {

namespace {

// The scan: each altitude is crossed at most once in a step but where a
// body grazes it, and the night costs some 70 places besides the roots'.
constexpr double kScanStepDays = 20.0 / 1440.0;
constexpr int kScanSteps = 72;
// The roots to half a second: the times are written to the second.
constexpr double kRootToleranceDays = 0.5 / 86400.0;

struct Sample {
  double julianDateUt = 0;
  SitePlaces places;
};

// A change of sign of a function of the places: when, and whether it goes
// up.
struct SignChange {
  double julianDateUt = 0;
  bool up = false;
};

class NightScan {
 public:
  NightScan(SiteSky& sky, const ObserverSite& site, double firstJulianDateUt)
      : sky_(sky), latitudeRad_(site.latitudeDeg * ERFA_DD2R) {
    samples_.reserve(kScanSteps + 1);
    for (int i = 0; i <= kScanSteps; ++i) {
      const double julianDateUt = firstJulianDateUt + i * kScanStepDays;
      samples_.push_back({julianDateUt, sky_.PlacesAt(julianDateUt)});
    }
  }

  const Sample& First() const { return samples_.front(); }
  SitePlaces At(double julianDateUt) { return sky_.PlacesAt(julianDateUt); }

  // Every change of sign of f over the night, in order; only the upward
  // ones with Only::Up. The roots are found on the places interpolated
  // between the scan's (Interpolated), exact at the scan's moments.
  enum class Only { Up, Both };
  template <typename Function>
  std::vector<SignChange> SignChanges(Function f, Only only = Only::Both) {
    std::vector<SignChange> changes;
    double before = f(samples_[0].places);
    for (std::size_t i = 1; i < samples_.size(); ++i) {
      const double after = f(samples_[i].places);
      if ((before < 0) != (after < 0) && (only == Only::Both || after >= 0)) {
        const double moment = FindRoot([&](double t) { return f(Interpolated(t)); }, samples_[i - 1].julianDateUt,
                                       before, samples_[i].julianDateUt, after, kRootToleranceDays);
        changes.push_back({moment, after >= 0});
      }
      before = after;
    }
    return changes;
  }

  // The places at a moment of the night: Saturn's and the Sun's places of
  // date taken along a straight line between the two scan moments around
  // it (in a step Saturn's path bends by well under a milliarcsecond, the
  // Sun's by a few), the sidereal time exact.
  SitePlaces Interpolated(double julianDateUt) {
    const double first = samples_.front().julianDateUt;
    const auto step = static_cast<std::size_t>(
        std::clamp(std::floor((julianDateUt - first) / kScanStepDays), 0.0, static_cast<double>(kScanSteps - 1)));
    const SitePlaces& a = samples_[step].places;
    const SitePlaces& b = samples_[step + 1].places;
    const double f = (julianDateUt - samples_[step].julianDateUt) / kScanStepDays;
    const auto along = [f](double from, double to) { return from + f * eraAnpm(to - from); };
    SitePlaces places;
    places.sunDistanceAU = a.sunDistanceAU + f * (b.sunDistanceAU - a.sunDistanceAU);
    places.saturnRightAscensionRad = along(a.saturnRightAscensionRad, b.saturnRightAscensionRad);
    places.saturnDeclinationRad = along(a.saturnDeclinationRad, b.saturnDeclinationRad);
    places.sunRightAscensionRad = along(a.sunRightAscensionRad, b.sunRightAscensionRad);
    places.sunDeclinationRad = along(a.sunDeclinationRad, b.sunDeclinationRad);
    places.localSiderealRad = sky_.LocalSiderealRadAt(julianDateUt);
    places.saturnHourAngleRad = eraAnpm(places.localSiderealRad - places.saturnRightAscensionRad);
    places.altitudes.saturnDeg = Altitude(places.saturnHourAngleRad, places.saturnDeclinationRad, latitudeRad_);
    places.altitudes.sunDeg =
        Altitude(places.localSiderealRad - places.sunRightAscensionRad, places.sunDeclinationRad, latitudeRad_);
    return places;
  }

 private:
  SiteSky& sky_;
  double latitudeRad_;
  std::vector<Sample> samples_;
};

std::optional<double> FirstChange(const std::vector<SignChange>& changes, bool up, double after = -1e300) {
  for (const SignChange& change : changes) {
    if (change.up == up && change.julianDateUt > after) return change.julianDateUt;
  }
  return std::nullopt;
}

Crossing CrossingOf(const std::vector<SignChange>& changes, double firstValue) {
  if (!changes.empty()) return Crossing::Crosses;
  return firstValue >= 0 ? Crossing::StaysAbove : Crossing::StaysBelow;
}

// The Sun against one altitude of its centre (its upper limb when the
// radius is given).
SunCrossings SunAgainst(NightScan& scan, double altitudeDeg) {
  const auto above = [altitudeDeg](const SitePlaces& p) { return p.altitudes.sunDeg - altitudeDeg; };
  const std::vector<SignChange> changes = scan.SignChanges(above);
  SunCrossings crossings;
  crossings.crossing = CrossingOf(changes, above(scan.First().places));
  crossings.downJulianDateUt = FirstChange(changes, false);
  if (crossings.downJulianDateUt) crossings.upJulianDateUt = FirstChange(changes, true, *crossings.downJulianDateUt);
  return crossings;
}

bool InWindow(const SitePlaces& p, const NightLimits& limits) {
  return p.altitudes.saturnDeg >= limits.minimumSaturnAltitudeDeg && p.altitudes.sunDeg <= -limits.sunBelowDeg;
}

}  // namespace

std::optional<double> NightStartJulianDate(const ObserverSite& site, int year, int month, int day) {
  const std::optional<double> midnight = GregorianJulianDate(year, month, day, 0, 0);
  if (!midnight) return std::nullopt;
  return *midnight + 0.5 - site.longitudeDeg / 360;
}

void NightDateAt(const ObserverSite& site, double julianDateUt, int& year, int& month, int& day) {
  double fraction = 0;
  eraJd2cal(julianDateUt + site.longitudeDeg / 360, -0.5, &year, &month, &day, &fraction);
}

NightTimes ComputeNightTimes(SiteSky& sky, const ObserverSite& site, double firstJulianDateUt,
                             const NightLimits& limits) {
  NightTimes night;
  night.firstJulianDateUt = firstJulianDateUt;
  night.lastJulianDateUt = firstJulianDateUt + kScanSteps * kScanStepDays;
  NightScan scan(sky, site, firstJulianDateUt);

  // The Sun's radius changes by a thousandth of itself in a night.
  const double sunRadiusDeg = sunRadiusAt1AUDeg / scan.First().places.sunDistanceAU;
  night.sun = SunAgainst(scan, -horizonRefractionDeg - sunRadiusDeg);
  night.civil = SunAgainst(scan, -civilTwilightDeg);
  night.nautical = SunAgainst(scan, -nauticalTwilightDeg);
  night.astronomical = SunAgainst(scan, -astronomicalTwilightDeg);

  const auto saturnUp = [](const SitePlaces& p) { return p.altitudes.saturnDeg + horizonRefractionDeg; };
  const std::vector<SignChange> horizon = scan.SignChanges(saturnUp);
  night.saturnHorizon = CrossingOf(horizon, saturnUp(scan.First().places));
  night.saturnRiseJulianDateUt = FirstChange(horizon, true);
  night.saturnSetJulianDateUt = FirstChange(horizon, false);
  if (night.saturnHorizon != Crossing::StaysBelow) {
    // The upper transit: the hour angle's sine goes up through 0 there
    // and down at the lower one.
    const std::vector<SignChange> meridian =
        scan.SignChanges([](const SitePlaces& p) { return std::sin(p.saturnHourAngleRad); }, NightScan::Only::Up);
    night.saturnTransitJulianDateUt = FirstChange(meridian, true);
    if (night.saturnTransitJulianDateUt) {
      night.saturnTransitAltitudeDeg = scan.At(*night.saturnTransitJulianDateUt).altitudes.saturnDeg;
    }
  }

  // The window: the limits hold or fail between the moments where either
  // body crosses its own, so each stretch between two of them is judged at
  // its middle.
  std::vector<double> bounds = {night.firstJulianDateUt, night.lastJulianDateUt};
  for (const SignChange& change : scan.SignChanges([&](const SitePlaces& p) {
         return p.altitudes.saturnDeg - limits.minimumSaturnAltitudeDeg;
       })) {
    bounds.push_back(change.julianDateUt);
  }
  const std::vector<SignChange> dark =
      scan.SignChanges([&](const SitePlaces& p) { return -limits.sunBelowDeg - p.altitudes.sunDeg; });
  for (const SignChange& change : dark) bounds.push_back(change.julianDateUt);
  std::sort(bounds.begin(), bounds.end());
  double runStart = 0;
  bool inRun = false;
  const auto closeRun = [&](double end) {
    if (inRun && (!night.windowStartJulianDateUt ||
                  end - runStart > *night.windowEndJulianDateUt - *night.windowStartJulianDateUt)) {
      night.windowStartJulianDateUt = runStart;
      night.windowEndJulianDateUt = end;
    }
    inRun = false;
  };
  for (std::size_t i = 1; i < bounds.size(); ++i) {
    if (bounds[i] <= bounds[i - 1]) continue;
    const bool good = InWindow(scan.Interpolated(0.5 * (bounds[i - 1] + bounds[i])), limits);
    if (good && !inRun) {
      runStart = bounds[i - 1];
      inRun = true;
    } else if (!good) {
      closeRun(bounds[i - 1]);
    }
  }
  closeRun(night.lastJulianDateUt);

  if (scan.First().places.altitudes.sunDeg <= -limits.sunBelowDeg) {
    night.darknessJulianDateUt = night.firstJulianDateUt;
  } else {
    night.darknessJulianDateUt = FirstChange(dark, true);
  }
  const MoonView moon =
      MoonAt(sky, site, night.darknessJulianDateUt.value_or(0.5 * (night.firstJulianDateUt + night.lastJulianDateUt)));
  night.moonIlluminatedFraction = moon.illuminatedFraction;
  night.moonWaxing = moon.waxing;
  if (night.darknessJulianDateUt) {
    night.moonAltitudeDeg = moon.altitudeDeg;
    night.moonSeparationDeg = moon.separationDeg;
  }
  return night;
}

MoonView MoonAt(SiteSky& sky, const ObserverSite& site, double julianDateUt) {
  const double julianDateTt = julianDateUt + DeltaTSeconds(julianDateUt) / ERFA_DAYSEC;
  double moonPv[2][3];
  eraMoon98(julianDateTt, 0, moonPv);
  // The day's matrix, as the Sun's and Saturn's altitudes take it: its
  // nutation moves the Moon by well under an arcsecond in the day.
  double precessionNutation[3][3];
  const double localRad = sky.FrameAt(julianDateUt, precessionNutation);
  double moonOfDate[3];
  eraRxp(precessionNutation, moonPv[0], moonOfDate);

  // The site on the equator of date: its geocentric place (WGS84) turned
  // by the local apparent sidereal time.
  const double latitudeRad = site.latitudeDeg * ERFA_DD2R;
  double siteM[3];
  eraGd2gc(ERFA_WGS84, 0, latitudeRad, site.heightM, siteM);
  double siteOfDate[3] = {siteM[0] * std::cos(localRad) / ERFA_DAU, siteM[0] * std::sin(localRad) / ERFA_DAU,
                                siteM[2] / ERFA_DAU};
  double topocentric[3];
  eraPmp(moonOfDate, siteOfDate, topocentric);
  double rightAscensionRad = 0;
  double declinationRad = 0;
  eraC2s(topocentric, &rightAscensionRad, &declinationRad);

  MoonView view;
  view.altitudeDeg = Altitude(localRad - rightAscensionRad, declinationRad, latitudeRad);

  PlanetSegments planets(OutsideTables::CallTheories);
  const SaturnPlace saturn = LocateSaturn(julianDateTt, planets);
  const ApparentPlace apparent =
      ApparentPlaceOfDate(saturn, Scale(saturn.geocentricAU, 1 / Norm(saturn.geocentricAU)), precessionNutation);
  double saturnOfDate[3];
  eraS2c(apparent.rightAscensionDeg * ERFA_DD2R, apparent.declinationDeg * ERFA_DD2R, saturnOfDate);
  view.separationDeg = eraSepp(topocentric, saturnOfDate) * ERFA_DR2D;

  // The phase from the geocentric Sun and Moon: the angle at the Moon
  // between them (Meeus, "Astronomical Algorithms", ch. 48).
  double sunJ2000[3] = {-saturn.earthHelioAU[0], -saturn.earthHelioAU[1], -saturn.earthHelioAU[2]};
  double sunOfDate[3];
  eraRxp(precessionNutation, sunJ2000, sunOfDate);
  const double elongationRad = eraSepp(moonOfDate, sunOfDate);
  const double sunDistance = eraPm(sunOfDate);
  const double moonDistance = eraPm(moonOfDate);
  const double phaseAngleRad = std::atan2(sunDistance * std::sin(elongationRad),
                                          moonDistance - sunDistance * std::cos(elongationRad));
  view.illuminatedFraction = (1 + std::cos(phaseAngleRad)) / 2;
  double moonRa = 0, moonDec = 0, sunRa = 0, sunDec = 0;
  eraC2s(moonOfDate, &moonRa, &moonDec);
  eraC2s(sunOfDate, &sunRa, &sunDec);
  view.waxing = eraAnp(moonRa - sunRa) < ERFA_DPI;
  return view;
}

}  // namespace talven
