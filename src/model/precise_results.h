// The precise model's results for one moment: Saturn, its pole and rings,
// and each moon's place and what the globe does to it.
//
// Frames: vectors and the sky offsets eastRadii/northRadii are on the axes of
// the mean equator and equinox of J2000; right ascension and declination are
// the apparent place of date. Everything is double precision.
#pragma once

#include <array>

namespace talven {

// Saturn's radii (IAU WGCCRE); the equatorial one is the unit of the offsets.
inline constexpr double saturnEquatorialRadiusKm = 60268.0;
inline constexpr double saturnPolarRadiusKm = 54364.0;
// Kilometres in an astronomical unit (IAU 2012).
inline constexpr double kmPerAU = 149597870.7;
// Obliquity of the J2000 ecliptic, 23 deg 26' 21.448" (IAU 1976, Lieske et
// al. 1977): the ecliptic VSOP87 (through libnova) and TASS 1.7 give their
// places on, and the one the heliocentric longitudes and Saturn's longitude
// from the Sun (oppositions, conjunctions) are read on. IAU 2006 has
// 84381.406".
inline constexpr double obliquityJ2000Arcsec = 84381.448;
// Moons of the precise model, Mimas to Iapetus; index 0 is Mimas.
inline constexpr int preciseMoonCount = 8;
// The moons' mean radii, Mimas to Iapetus, km: Thomas (2010, Icarus 208,
// 395) for the icy moons and Hyperion, Zebker et al. (2009, Science 324,
// 921) for Titan's solid surface, its haze left out.
inline constexpr double preciseMoonRadiusKm[preciseMoonCount] = {198.2, 252.1, 531.0, 561.4,
                                                                 763.5, 2574.7, 135.0, 734.5};
// The Sun's radius (IAU 2015 nominal), for the penumbra's width.
inline constexpr double sunRadiusKm = 695700.0;

using Vector3 = std::array<double, 3>;

struct PreciseMoon {
  // Offsets from Saturn's centre on the sky as seen from the Earth, J2000
  // axes: east and north in equatorial radii and in arcseconds, and the
  // distance towards the Earth in radii (positive: nearer than Saturn's
  // centre).
  double eastRadii = 0;
  double northRadii = 0;
  double towardEarthRadii = 0;
  double eastArcsec = 0;
  double northArcsec = 0;
  // From the oblate globe as seen from the Earth and from the Sun.
  bool transiting = false;     // in front of the globe's disc
  bool occulted = false;       // behind it
  bool eclipsed = false;       // inside Saturn's shadow
  bool shadowOnGlobe = false;  // its shadow falls on the disc the Earth sees
  // The same for the moon's disc of its mean radius while its centre is off
  // the edge: part of the disc in front of the globe's, part of its shadow
  // on the disc the Earth sees (the screens draw that part).
  bool partlyTransiting = false;
  bool shadowPartlyOnGlobe = false;
  // Where the moon's shadow meets the globe, as sky offsets (J2000 axes,
  // radii); meaningful only while shadowOnGlobe or shadowPartlyOnGlobe
  // (then where the sunlight through the centre passes nearest the globe).
  double shadowEastRadii = 0;
  double shadowNorthRadii = 0;
  // The fraction of the Sun's disc its centre sees past the globe (1 in
  // full sunlight, 0 in the umbra) and its visual magnitude with that
  // light (infinite in the umbra; ephemeris/precise/magnitudes.h).
  double sunlitFraction = 1;
  double magnitude = 0;
  // Saturn-centred position and velocity, J2000 equator, km and km/day, at
  // the moment the light left the moon.
  Vector3 positionKm{};
  Vector3 velocityKmPerDay{};
  // What light time makes of that position for each of the tests, to be
  // added to it (km; zero in a sky made up without light time): where the
  // Earth sees the moon against the globe (Saturn has moved on while the
  // moon's light crossed the extra distance), where it stands against
  // Saturn's shadow, and where it stood against the globe when it stopped
  // the sunlight that falls, at the moment the Earth sees it, on the cloud
  // tops (precise_geometry.cpp works them out).
  Vector3 seenShiftKm{};
  Vector3 eclipseShiftKm{};
  Vector3 shadowShiftKm{};
  // Osculating elements there, for drawing the orbit: semi-major axis,
  // mean longitude, eccentricity vector k + i h and inclination vector
  // q + i p, in Saturn's equator frame as the theory defines them.
  double semiMajorAxisKm = 0;
  double meanLongitudeRad = 0;
  double k = 0, h = 0, q = 0, p = 0;
};

struct PreciseEphemeris {
  double julianDateUt = 0;  // the moment as given, UTC taken as UT
  double deltaTSeconds = 0;  // TT - UTC (TT - UT1 before 1960)
  double julianDateTt = 0;
  double rightAscensionDeg = 0;  // apparent, of date, 0 up to 360
  double declinationDeg = 0;     // apparent, of date
  double earthSaturnDistanceAU = 0;
  // From the Sun to Saturn when the light left it; 0 in a sky made up
  // without one (its Sun is then a point).
  double sunSaturnDistanceAU = 0;
  double lightTimeMinutes = 0;
  double sunSaturnEarthAngleDeg = 0;
  // Positive when the south face of the rings is turned to the Earth (to
  // the Sun), as in the compact model; the astronomers' B has the other sign.
  double ringTiltEarthDeg = 0;
  double ringTiltSunDeg = 0;
  double poleAngleDeg = 0;  // position angle of the north pole, north through east, J2000
  double centralMeridianDeg = 0;  // System I, light-time corrected, 0 up to 360
  double saturnAngularSizeArcsec = 0;  // apparent equatorial diameter
  double saturnMagnitude = 0;  // visual, globe and rings
  // Heliocentric ecliptic longitudes (J2000 ecliptic), for the data page.
  double saturnHelioLongitudeDeg = 0;
  double earthHelioLongitudeDeg = 0;
  // Unit vectors, J2000 equator: Earth to Saturn (astrometric, light time
  // included), Sun to Saturn at the moment the light left it, Saturn's
  // north pole.
  Vector3 earthToSaturn{};
  Vector3 sunToSaturn{};
  Vector3 pole{};
  // Saturn's heliocentric velocity when the light left it, J2000 equator.
  Vector3 saturnVelocityKmPerDay{};
  std::array<PreciseMoon, preciseMoonCount> moons{};
};

}  // namespace talven
