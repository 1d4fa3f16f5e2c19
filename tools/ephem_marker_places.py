#!/usr/bin/python3
"""Where python3-ephem puts each moon's marker in the Earth view of a
precise snapshot (inverting telescope, start zoom), for comparison with
the program's own.

ephem gives each moon's offset from Saturn in its own unit of 60 052 km
(0.0004014253 AU), x east and y south on J2000 axes. The Earth view turns
the sky by the position angle of Saturn's north pole (IAU pole, J2000) so
that the rings' major axis is horizontal, and puts north down.

Usage: ephem_marker_places.py "YYYY/MM/DD HH:MM" [zoom]
Prints one line per moon: name, east and north (km), x and y (pixels).
"""
import math
import sys

import ephem

EPHEM_UNIT_KM = 0.0004014253 * 149597870.7
POLE_RA_DEG, POLE_DEC_DEG = 40.589, 83.537  # IAU WGCCRE, J2000
ORBIT_RADIUS_KM = [185600, 238100, 294700, 377500, 527200, 1221600, 1483000, 3560100]
X_MAX, Y_MAX, PIXEL_ASPECT = 639.0, 479.0, 1.0
NAMES = ["Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Hyperion", "Iapetus"]


def main():
    when = sys.argv[1]
    zoom = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    scale = 3.0 * X_MAX / (ORBIT_RADIUS_KM[zoom - 1] * 17.0)
    saturn = ephem.Saturn(when)
    ra, dec = float(saturn.a_ra), float(saturn.a_dec)  # astrometric, J2000
    pra, pdec = math.radians(POLE_RA_DEG), math.radians(POLE_DEC_DEG)
    pole_angle = math.atan2(math.cos(pdec) * math.sin(pra - ra),
                            math.sin(pdec) * math.cos(dec) - math.cos(pdec) * math.sin(dec) * math.cos(pra - ra))
    c, s = math.cos(pole_angle), math.sin(pole_angle)
    print(f"# {when} UT  pole angle {math.degrees(pole_angle):.4f} deg  scale {scale:.6e} px/km")
    for name in NAMES:
        moon = getattr(ephem, name)(when)
        east_km = moon.x * EPHEM_UNIT_KM
        north_km = -moon.y * EPHEM_UNIT_KM
        major = east_km * c - north_km * s
        minor = east_km * s + north_km * c
        x = X_MAX / 2 + major * scale
        y = math.floor(minor * scale / PIXEL_ASPECT) + Y_MAX / 4
        print(f"{name:10s} {east_km:12.1f} {north_km:12.1f} {x:9.3f} {y:9.3f}")


if __name__ == "__main__":
    main()
