// The times of one night at the observer's site: sunset and sunrise, the
// three twilights, Saturn's rise, transit and set, the Moon, and the window
// in which Saturn is high enough and the sky dark enough. Pure functions of
// the site and the date.
//
// Given: the site (geodetic latitude and longitude in degrees, east
// positive, height in metres), a local date (Gregorian), the observer's
// limits. Returned: moments as Julian dates, UTC (UT1 taken as UTC, as the
// events are), or nothing when that moment does not come that night.
//
// Notes:
//  - The night runs from the site's mean noon on the date to the next mean
//    noon (12 h less the longitude's hours, UTC), whatever the offset of the
//    observer's clock: sunset and sunrise fall inside it everywhere outside
//    the polar day and night.
//  - The Sun and Saturn are the precise model's places, as the events' site
//    altitudes have them (planning/site_sky.h); the Moon is ERFA's eraMoon98
//    (Meeus's abridged ELP, some 10 arcseconds), seen from the site
//    (parallax up to a degree), turned to the equator of date.
//  - The altitudes are geometric; the horizon of a rise or set is 34
//    arcminutes below it for the refraction there, the Sun's taken at its
//    upper limb, Saturn's at its centre; twilights go by the Sun's centre
//    at 6, 12 and 18 degrees down.
//  - Crossings are found from a scan at 20-minute steps and refined with Brent's
//    method (planning/event_search.h): a dip below a horizon shorter than a
//    step (the Sun grazing 18 degrees down near midsummer) can be missed.
#pragma once

#include <optional>

#include "model/observer_site.h"
#include "planning/site_sky.h"

namespace talven {

// The observer's window: Saturn at least this high, the Sun at least this
// far down (both degrees).
struct NightLimits {
  double minimumSaturnAltitudeDeg = 10;
  double sunBelowDeg = 12;
};

// Refraction at the horizon, degrees: a body's geometric altitude when it
// is seen to touch the horizon (Bennett's 34 arcminutes).
inline constexpr double horizonRefractionDeg = 34.0 / 60.0;
// The Sun's angular radius at 1 AU, degrees (959.63 arcseconds).
inline constexpr double sunRadiusAt1AUDeg = 959.63 / 3600.0;
// The depths of the Sun's centre that end the twilights, degrees.
inline constexpr double civilTwilightDeg = 6;
inline constexpr double nauticalTwilightDeg = 12;
inline constexpr double astronomicalTwilightDeg = 18;

// How a body stands against one altitude over the night.
enum class Crossing {
  Crosses,     // it goes down through it, or up, or both
  StaysAbove,  // all night above it (the midnight Sun, a circumpolar Saturn)
  StaysBelow,  // all night below it (the polar night, a Saturn that never rises)
};

// The moment the Sun goes down through one altitude and the moment it comes
// back up after it.
struct SunCrossings {
  std::optional<double> downJulianDateUt;  // sunset, the end of a twilight
  std::optional<double> upJulianDateUt;    // sunrise, its start
  Crossing crossing = Crossing::Crosses;
};

struct NightTimes {
  // The night's span, the site's mean noon to the next.
  double firstJulianDateUt = 0;
  double lastJulianDateUt = 0;
  SunCrossings sun;  // the upper limb at the refracted horizon
  SunCrossings civil;
  SunCrossings nautical;
  SunCrossings astronomical;

  // Saturn's first rise, upper transit and set of the span, its centre at
  // the refracted horizon; the altitude at the transit.
  std::optional<double> saturnRiseJulianDateUt;
  std::optional<double> saturnTransitJulianDateUt;
  std::optional<double> saturnTransitAltitudeDeg;
  std::optional<double> saturnSetJulianDateUt;
  Crossing saturnHorizon = Crossing::Crosses;

  // The longest stretch of the span with Saturn and the Sun within the
  // limits.
  std::optional<double> windowStartJulianDateUt;
  std::optional<double> windowEndJulianDateUt;

  // The darkness starts when the Sun is as far down as the limits ask, or
  // at the span's start when it already is; nothing when it never is.
  std::optional<double> darknessJulianDateUt;
  // The Moon then (at the span's middle without darkness): the illuminated
  // fraction of its disc, 0 to 1, and whether it is waxing; its altitude
  // and its distance from Saturn (degrees, seen from the site) at the
  // darkness's start only.
  double moonIlluminatedFraction = 0;
  bool moonWaxing = false;
  std::optional<double> moonAltitudeDeg;
  std::optional<double> moonSeparationDeg;
};

// The Julian date (UTC) of the site's mean noon on a local date; nothing
// for a date the Gregorian calendar does not have.
std::optional<double> NightStartJulianDate(const ObserverSite& site, int year, int month, int day);

// The date whose night is on at a moment (UTC): the site's mean-time date
// twelve hours earlier, so that after midnight it is still the evening's.
void NightDateAt(const ObserverSite& site, double julianDateUt, int& year, int& month, int& day);

// The night that starts at firstJulianDateUt (NightStartJulianDate), on
// the site's sky, which a caller may go on using for the night's events.
NightTimes ComputeNightTimes(SiteSky& sky, const ObserverSite& site, double firstJulianDateUt,
                             const NightLimits& limits);

// The Moon seen from the site at a moment (UTC).
struct MoonView {
  double altitudeDeg = 0;       // geometric, topocentric
  double separationDeg = 0;     // from Saturn's apparent place
  double illuminatedFraction = 0;
  bool waxing = false;          // east of the Sun, its elongation growing
};
MoonView MoonAt(SiteSky& sky, const ObserverSite& site, double julianDateUt);

}  // namespace talven
