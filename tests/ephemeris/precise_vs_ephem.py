#!/usr/bin/python3
"""The precise model of `talven ephemeris --model precise` against an
independent implementation, Debian's python3-ephem (PyEphem 4.1.4).

PyEphem's moons come from IMCCE's fitted files for 1999-2039 only (outside
it falls back to circles, and in 2040 it reads past its last file), so every
moment here lies in 1999-2039. Its unit is 0.0004014253 AU (60 052 km), its
axes x east, y south, z toward the Earth, on the J2000 equator; it reads its
files at UTC, not TT, so its moons run about a minute late. Its disc and
shadow tests use a sphere of its unit, ours the oblate globe.

  precise_vs_ephem.py TALVEN

Prints the worst and median difference per moon and fails when a tolerance
is exceeded.
"""

import csv
import datetime
import io
import math
import random
import subprocess
import sys

import ephem

MOONS = ["Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Hyperion", "Iapetus"]
MINUTE = datetime.timedelta(minutes=1)
# Sky offsets, Saturn radii of 60 268 km: IMCCE states 0.5" (about 0.06
# radii) for its fitted files; their Iapetus and Hyperion differ more from
# TASS 1.7.
OFFSET_TOLERANCE = {"Iapetus": 0.12, "Hyperion": 0.5}
DEFAULT_OFFSET_TOLERANCE = 0.06
# Where PyEphem's own source is off, found by this comparison: its Hyperion
# until a junction of its fitted spans on 2020-11-25 (0.52 radii from TASS
# in 2015; after the junction the difference drops to 0.12 within a day,
# where TASS 1.7 runs smooth), and its Iapetus after a jump of 0.14 radii in
# its own positions on 2021-05-15 (0.26 radii in 2031). Both junctions are
# checked below, so that this allowance goes when PyEphem's files change.
SOURCE_ALLOWANCES = [
    ("Hyperion", None, datetime.datetime(2020, 11, 26), 0.6),
    ("Iapetus", datetime.datetime(2021, 5, 15), None, 0.3),
]
JUNCTIONS = [("Hyperion", datetime.datetime(2020, 11, 25, 23, 50)), ("Iapetus", datetime.datetime(2021, 5, 15, 0, 0))]
TILT_TOLERANCE_DEG = 0.02
# VSOP87's precision for Saturn over these centuries is about 1" (its
# truncations in libnova and in PyEphem stay within 0.5" of each other
# here); the Earth from ERFA adds nothing at that scale.
RA_DEC_TOLERANCE_ARCSEC = 1.0
# A flag may differ this close to a change of either model's flag, or
# where the moon is closer to the edge of the disc or the shadow than the
# two models' difference of its position (the slow outer moons: Iapetus
# moves 0.003 radii a minute, and may graze a shadow's edge for hours).
FLAG_GRACE_MINUTES = 2
# Saturn's pole (IAU), for the oblate globe's edge.
POLE = (math.radians(40.589), math.radians(83.537))
GLOBE_STRETCH = 60268.0 / 54364.0
EPHEM_UNIT_KM = 0.0004014253 * 149597870.7
RADII_PER_EPHEM_UNIT = EPHEM_UNIT_KM / 60268.0


def offset_tolerance(name, when):
    for moon, start, end, allowance in SOURCE_ALLOWANCES:
        if moon == name and (start is None or when >= start) and (end is None or when < end):
            return allowance
    return OFFSET_TOLERANCE.get(name, DEFAULT_OFFSET_TOLERANCE)


def text(when):
    return when.strftime("%Y-%m-%d %H:%M")


def talven_rows(talven, start, minutes, step=1):
    """Rows of talven for `minutes` moments from `start`, `step` minutes apart."""
    args = [talven, "ephemeris", "--model", "precise", "--ut", text(start)]
    if minutes > 1:
        args += ["--to", text(start + (minutes - 1) * step * MINUTE), "--step", str(step)]
    done = subprocess.run(args, capture_output=True, text=True, check=True)
    if done.stderr:
        raise SystemExit("unexpected note from talven: " + done.stderr)
    return list(csv.DictReader(io.StringIO(done.stdout)))


def unit(ra, dec):
    return (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))


def ephem_at(when):
    d = ephem.Date(when.strftime("%Y/%m/%d %H:%M:%S"))
    saturn = ephem.Saturn(d)
    sun = ephem.Sun(d)
    moons = {}
    for name in MOONS:
        m = getattr(ephem, name)(d)
        moons[name] = {
            "east": m.x * RADII_PER_EPHEM_UNIT,
            "north": -m.y * RADII_PER_EPHEM_UNIT,
            "toward": m.z * RADII_PER_EPHEM_UNIT,
            "occulted": not m.earth_visible,
            "eclipsed": not m.sun_visible,
        }
    return saturn, sun, moons


def flags_of(row, name):
    return {"occulted": row[name + ".occulted"] == "1", "eclipsed": row[name + ".eclipsed"] == "1"}


def position_of(row, name):
    return (float(row[name + ".eastRadii"]), float(row[name + ".northRadii"]), float(row[name + ".towardEarthRadii"]))


def globe_sights(position, saturn, sun):
    """Where a moon (east, north, toward the Earth, radii) stands against
    PyEphem's sphere and against the oblate globe, from the Earth and from
    the Sun (PyEphem's Saturn and Sun): for each flag, whether it would be
    set with the sphere, and the distance (radii) to the nearer of the two
    edges."""
    u = unit(saturn.a_ra, saturn.a_dec)
    e = (-u[1], u[0], 0.0)
    norm = math.hypot(e[0], e[1])
    e = (e[0] / norm, e[1] / norm, 0.0)
    n = (u[1] * e[2] - u[2] * e[1], u[2] * e[0] - u[0] * e[2], u[0] * e[1] - u[1] * e[0])
    east, north, toward = position
    d = [east * e[i] + north * n[i] - toward * u[i] for i in range(3)]
    g = [saturn.earth_distance * c for c in u]
    sv = [sun.earth_distance * c for c in unit(sun.a_ra, sun.a_dec)]
    s = [g[i] - sv[i] for i in range(3)]
    pole = unit(*POLE)

    def dot(a, b):
        return sum(a[i] * b[i] for i in range(3))

    def sight(direction, stretch):
        dd = [d[i] + (stretch - 1) * dot(d, pole) * pole[i] for i in range(3)]
        ss = [direction[i] + (stretch - 1) * dot(direction, pole) * pole[i] for i in range(3)]
        norm = math.sqrt(dot(ss, ss))
        ss = [c / norm for c in ss]
        along = dot(dd, ss)
        return along, math.sqrt(max(0.0, dot(dd, dd) - along * along))

    result = {}
    for flag, direction in (("occulted", u), ("eclipsed", s)):
        along, off = sight(direction, 1.0)
        _, oblate_off = sight(direction, GLOBE_STRETCH)
        result[flag] = (along > 0 and off < RADII_PER_EPHEM_UNIT,
                        min(abs(off - RADII_PER_EPHEM_UNIT), abs(oblate_off - 1.0)))
    return result


def kink(positions):
    """The largest second difference of a run of positions against its median."""
    second = [math.hypot(positions[i + 1][0] - 2 * positions[i][0] + positions[i - 1][0],
                         positions[i + 1][1] - 2 * positions[i][1] + positions[i - 1][1])
              for i in range(1, len(positions) - 1)]
    return max(second) / sorted(second)[len(second) // 2]


def check_junctions(talven, failures):
    """PyEphem's positions bend at the junctions; TASS 1.7's do not."""
    for name, when in JUNCTIONS:
        rows = talven_rows(talven, when - 60 * MINUTE, 13, 10)
        ours = [(float(r[name + ".eastRadii"]), float(r[name + ".northRadii"])) for r in rows]
        theirs = []
        for r in rows:
            m = getattr(ephem, name)(ephem.Date(r["ut"].replace("-", "/")))
            theirs.append((m.x, -m.y))
        print("  %s at %s: PyEphem's path bends %.0f times its usual, ours %.1f" % (name, when, kink(theirs), kink(ours)))
        if kink(theirs) < 10 or kink(ours) > 3:
            failures.append("%s: the junction of PyEphem's fitted spans at %s is not where it was" % (name, when))


def main():
    talven = sys.argv[1]
    rng = random.Random(20261224)
    first = datetime.datetime(1999, 1, 1, 0, 0)
    span_minutes = int((datetime.datetime(2039, 12, 31, 0, 0) - first).total_seconds() // 60)
    # 220 random moments, and two nights at 10-minute steps where the inner
    # moons pass behind the globe and through its shadow (the rings nearly
    # edge-on in 2025, half open in 2032).
    moments = [first + rng.randrange(span_minutes) * MINUTE for _ in range(220)]
    for night in (datetime.datetime(2025, 5, 1, 0, 0), datetime.datetime(2032, 10, 1, 0, 0)):
        moments += [night + 10 * k * MINUTE for k in range(144)]

    worst = {name: (0.0, None) for name in MOONS}
    differences = {name: [] for name in MOONS}
    failures = []
    worst_tilt = worst_sun_tilt = worst_radec = 0.0
    flag_moments = flag_differences = flags_on = 0
    excused, by_globe, by_edge, near_plane, contradicted = [], [], [], [], []
    for when in moments:
        # The moment itself with two minutes either side, for the flags.
        rows = talven_rows(talven, when - FLAG_GRACE_MINUTES * MINUTE, 2 * FLAG_GRACE_MINUTES + 1)
        row = rows[FLAG_GRACE_MINUTES]
        saturn, sun, moons = ephem_at(when)

        tilt = abs(float(row["ringTiltEarthDeg"]) + math.degrees(saturn.earth_tilt))
        sun_tilt = abs(float(row["ringTiltSunDeg"]) + math.degrees(saturn.sun_tilt))
        worst_tilt = max(worst_tilt, tilt)
        worst_sun_tilt = max(worst_sun_tilt, sun_tilt)
        if tilt > TILT_TOLERANCE_DEG or sun_tilt > TILT_TOLERANCE_DEG:
            failures.append("%s: ring tilts differ by %.4f and %.4f deg" % (when, tilt, sun_tilt))
        ra = float(row["rightAscensionDeg"])
        dec = float(row["declinationDeg"])
        dra = (ra - math.degrees(saturn.ra) + 180) % 360 - 180
        radec = math.hypot(dra * math.cos(math.radians(dec)), dec - math.degrees(saturn.dec)) * 3600
        worst_radec = max(worst_radec, radec)
        if radec > RA_DEC_TOLERANCE_ARCSEC:
            failures.append('%s: right ascension and declination %.2f" apart' % (when, radec))

        for name in MOONS:
            theirs = moons[name]
            d = math.hypot(float(row[name + ".eastRadii"]) - theirs["east"],
                           float(row[name + ".northRadii"]) - theirs["north"])
            differences[name].append(d)
            if d > worst[name][0]:
                worst[name] = (d, when)
            if d > offset_tolerance(name, when):
                failures.append("%s %s: offsets %.3f radii apart" % (when, name, d))
            ours_toward = float(row[name + ".towardEarthRadii"])
            if (ours_toward > 0) != (theirs["toward"] > 0):
                # Only a moon in the plane of the sky through Saturn's
                # centre, within the models' difference of it, may differ.
                if abs(ours_toward) + abs(theirs["toward"]) <= offset_tolerance(name, when):
                    near_plane.append("%s %s: %.4f here, %.4f in PyEphem" % (when, name, ours_toward, theirs["toward"]))
                else:
                    failures.append("%s %s: one in front of Saturn's centre, the other behind" % (when, name))
            ours = flags_of(row, name)
            for flag in ("occulted", "eclipsed"):
                flag_moments += 1
                flags_on += ours[flag] or theirs[flag]
                if ours[flag] == theirs[flag]:
                    continue
                flag_differences += 1
                with_sphere, to_edge = globe_sights(position_of(row, name), saturn, sun)[flag]
                if with_sphere == theirs[flag]:
                    by_globe.append("%s %s %s" % (when, name, flag))
                    continue
                # PyEphem's own positions, Sun and sphere say otherwise than
                # its flag (its eclipses fall on the wrong side of the line
                # of sight: it has none of Titan's in late 2024, where IMCCE
                # predicts one on October 27 and this model has it).
                theirs_geometry = globe_sights((theirs["east"], theirs["north"], theirs["toward"]), saturn, sun)[flag][0]
                if theirs_geometry != theirs[flag] and theirs_geometry == ours[flag]:
                    contradicted.append("%s %s %s" % (when, name, flag))
                    continue
                if to_edge < d + 0.01:
                    by_edge.append("%s %s %s: %.3f radii from the edge, the models %.3f apart"
                                   % (when, name, flag, to_edge, d))
                    continue
                # Excused when either model's flag changes within the grace.
                ours_change = len({flags_of(r, name)[flag] for r in rows}) > 1
                theirs_change = len({ephem_at(when + k * MINUTE)[2][name][flag]
                                     for k in range(-FLAG_GRACE_MINUTES, FLAG_GRACE_MINUTES + 1)}) > 1
                if ours_change or theirs_change:
                    excused.append("%s %s %s" % (when, name, flag))
                else:
                    failures.append("%s %s: %s %s here, %s in PyEphem" % (when, name, flag, ours[flag], theirs[flag]))

    print("talven --model precise against python3-ephem, %d moments in 1999-2039 (radii of 60 268 km):" % len(moments))
    for name in MOONS:
        ds = sorted(differences[name])
        print("  %-9s median %.4f  worst %.4f  (at %s)" % (name, ds[len(ds) // 2], worst[name][0], worst[name][1]))
    print("  ring tilt from the Earth worst %.4f deg, from the Sun %.4f deg" % (worst_tilt, worst_sun_tilt))
    print('  apparent right ascension and declination worst %.3f"' % worst_radec)
    print("  flags (occulted, eclipsed): %d compared, %d set in either model, %d differ:" % (flag_moments, flags_on, flag_differences))
    print("    %d where PyEphem's sphere and our oblate globe part (near the poles)" % len(by_globe))
    for e in contradicted:
        print("    where PyEphem's flag contradicts its own positions: " + e)
    for e in by_edge:
        print("    nearer the edge than the models' difference: " + e)
    for e in excused:
        print("    within %d minutes of a change: %s" % (FLAG_GRACE_MINUTES, e))
    for e in near_plane:
        print("  depth of opposite sign, both within the models' difference of zero: " + e)
    check_junctions(talven, failures)
    if flags_on == 0:
        failures.append("no moment with a flag set: the comparison of flags tested nothing")
    if failures:
        print("FAILED:")
        for f in failures:
            print("  " + f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
