#!/usr/bin/python3
"""talven events against python3-ephem: the contacts, elongations and
conjunctions of chosen weeks, and an opposition, found here afresh from
ephem's positions of the moons, each within 2 minutes (Hyperion 10).

ephem (4.1.4) gives each moon's x (east), y (south) and z (toward the Earth)
in its own unit of 60,052 km; they are turned into radii of 60,268 km and
J2000 vectors here. It reads its moon files at UTC where TT is meant, so its
moons run Delta T late: it is asked for the moment Delta T later. Its own
visibility flags test a sphere; the contacts here use the oblate globe
(polar radius 54,364 km) as talven does, by the same stretch of the pole
axis, with ephem's positions.

The same search run here on talven's own positions (talven ephemeris
--model precise, minute by minute) must find talven's times to the minute:
that checks the search apart from the model. Where the two models' positions
put an event more than a minute apart, the event is held to that distance
plus a minute instead of the 2 minutes, and counted.
Usage: events_vs_ephem.py TALVEN
"""
import csv
import io
import json
import math
import subprocess
import sys

import ephem

TALVEN = sys.argv[1]
MOONS = ["Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Hyperion", "Iapetus"]
EPHEM_RADIUS_KM = 0.0004014253 * 149597870.7
RADIUS_KM = 60268.0
TO_RADII = EPHEM_RADIUS_KM / RADIUS_KM
STRETCH = 60268.0 / 54364.0 - 1
DELTA_T_DAYS = 69.184 / 86400.0  # TT - UTC from 2017 on, and back to 2015 within 1 s
DUBLIN_TO_JD = 2415020.0
SCAN_DAYS = 5.0 / 1440.0
SECOND = 1.0 / 86400.0
# The moons' mean radii, km, as talven takes them, and the points of a rim.
RADII_KM = [198.2, 252.1, 531.0, 561.4, 763.5, 2574.7, 135.0, 734.5]
RIM_POINTS = 72
# The day of the first week whose contacts are also compared disc by disc.
DISC_DAY = ("2024-12-06 00:00", "2024-12-07 00:00")

# The weeks, chosen for a Titan shadow transit, an Iapetus elongation and
# Hyperion elongations; every moon's events in them are compared.
WEEKS = [
    ("2024-12-03 00:00", "2024-12-10 00:00"),  # Titan's shadow on the globe 6 December
    ("2027-01-25 00:00", "2027-02-01 00:00"),  # Iapetus east 28 January
    ("2027-01-11 00:00", "2027-01-16 00:00"),  # Hyperion east 14 January
]
OPPOSITION_SPAN = ("2027-10-10 00:00", "2027-10-25 00:00")


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def add(a, b, f=1.0):
    return [a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [a[0] / n, a[1] / n, a[2] / n]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def radec(ra, dec):
    return [math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec)]


def pole(jd):
    # IAU rotational elements of Saturn, J2000 equator.
    t = (jd - 2451545.0) / 36525.0
    a = math.radians(40.589 - 0.036 * t)
    d = math.radians(83.537 - 0.004 * t)
    return radec(a, d)


def stretched(v, p):
    return add(v, p, STRETCH * dot(v, p))


def clearance(d, s):
    along = dot(d, s)
    off = add(d, s, -along)
    return math.sqrt(dot(off, off)) - 1, along


class TalvenPositions:
    """talven's precise sky offsets minute by minute over a span."""

    def __init__(self, first_text, last_text):
        out = subprocess.run([TALVEN, "ephemeris", "--model", "precise", "--ut", first_text, "--to", last_text,
                              "--step", "1"], check=True, capture_output=True, text=True).stdout
        rows = list(csv.DictReader(io.StringIO(out)))
        self.first = float(rows[0]["julianDate"])
        self.offsets = [[(float(r[f"{n}.eastRadii"]), float(r[f"{n}.northRadii"]), float(r[f"{n}.towardEarthRadii"]))
                         for n in MOONS] for r in rows]

    def at(self, jd, moon):
        # The cubic through four minutes (Catmull-Rom), so that a turn can
        # fall between minutes.
        x = (jd - self.first) * 1440
        k = min(max(int(math.floor(x)), 1), len(self.offsets) - 3)
        f = x - k
        p0, p1, p2, p3 = (self.offsets[k + j][moon] for j in (-1, 0, 1, 2))
        return [0.5 * (2 * p1[i] + (p2[i] - p0[i]) * f + (2 * p0[i] - 5 * p1[i] + 4 * p2[i] - p3[i]) * f * f
                       + (3 * p1[i] - p0[i] - 3 * p2[i] + p3[i]) * f * f * f) for i in range(3)]


class Moment:
    """Saturn's system at a Julian date (UTC) from ephem, the moons from
    ephem or from talven's positions."""

    def __init__(self, jd, positions=None):
        date = ephem.Date(jd - DUBLIN_TO_JD + DELTA_T_DAYS)
        saturn = ephem.Saturn(date)
        sun = ephem.Sun(date)
        self.u = radec(saturn.a_ra, saturn.a_dec)
        sun_geo = [c * sun.earth_distance for c in radec(sun.a_ra, sun.a_dec)]
        self.s = unit(add([c * saturn.earth_distance for c in self.u], sun_geo, -1))
        self.p = pole(jd)
        self.east = unit(cross([0, 0, 1], self.u))
        self.north = cross(self.u, self.east)
        pe, pn = dot(self.p, self.east), dot(self.p, self.north)
        n = math.hypot(pe, pn)
        self.cos_pa, self.sin_pa = pn / n, pe / n
        self.saturn_elong = float(saturn.elong)
        self.moons = []
        self.vectors = []
        for i, name in enumerate(MOONS):
            if positions is None:
                m = getattr(ephem, name)(date)
                east, north, toward = m.x * TO_RADII, -m.y * TO_RADII, m.z * TO_RADII
            else:
                east, north, toward = positions.at(jd, i)
            d = add(add([east * c for c in self.east], [north * c for c in self.north]), self.u, -toward)
            self.vectors.append(d)
            self.moons.append(self.geometry(d, east, north))

    def disc(self, i, key):
        """The least and greatest clearance of a test over the rim of moon
        i's disc: across the line of sight for the Earth's, across the
        sunlight for the others."""
        axis = self.u if key == "earth" else self.s
        a = unit(cross(axis, [1, 0, 0]))
        b = cross(axis, a)
        r = RADII_KM[i] / RADIUS_KM
        values = []
        for k in range(RIM_POINTS):
            angle = 2 * math.pi * k / RIM_POINTS
            p = add(add(self.vectors[i], a, r * math.cos(angle)), b, r * math.sin(angle))
            values.append(self.geometry(p, 0, 0)[key])
        return min(values), max(values)

    def geometry(self, d, east, north):
        p = self.p
        ds = stretched(d, p)
        ue = unit(stretched(self.u, p))
        us = unit(stretched(self.s, p))
        earth, beyond_e = clearance(ds, ue)
        sunc, beyond_s = clearance(ds, us)
        shadow = sunc
        if beyond_s < 0 and sunc < 0:
            off = sunc + 1
            hit = add(ds, us, -beyond_s - math.sqrt(1 - off * off))
            shadow = max(sunc, dot(hit, ue))
        elif beyond_s >= 0:
            shadow = max(sunc, 1.0)
        return {
            "earth": earth, "beyond_e": beyond_e, "sun": sunc, "beyond_s": beyond_s, "shadow": shadow,
            "ring": east * self.cos_pa - north * self.sin_pa,
        }


def julian(text):
    y, mo, d = int(text[0:4]), int(text[5:7]), int(text[8:10])
    h, mi = int(text[11:13]), int(text[14:16])
    return ephem.julian_date(ephem.Date((y, mo, d, h, mi, 0)))


def root(f, a, fa, b):
    while b - a > 0.5 * SECOND:
        m = 0.5 * (a + b)
        fm = f(m)
        if (fm < 0) == (fa < 0):
            a, fa = m, fm
        else:
            b = m
    return 0.5 * (a + b)


def extreme(f, a, b):
    g = 0.6180339887498949
    x1, x2 = b - g * (b - a), a + g * (b - a)
    f1, f2 = f(x1), f(x2)
    while b - a > SECOND:
        if f1 < f2:
            b, x2, f2 = x2, x1, f1
            x1 = b - g * (b - a)
            f1 = f(x1)
        else:
            a, x1, f1 = x1, x2, f2
            x2 = a + g * (b - a)
            f2 = f(x2)
    return 0.5 * (a + b)


def reference_events(first, last, positions=None):
    cache = {}

    def at(jd):
        if jd not in cache:
            cache[jd] = Moment(jd, positions)
        return cache[jd]

    def turns(f, t, sign):
        # A true turn, not a jump where two of ephem's fitted spans meet:
        # two hours either side (a fifth of Mimas's half orbit) lie lower.
        return sign * f(t) > sign * f(t - 2 / 24) and sign * f(t) > sign * f(t + 2 / 24)

    events = []
    n = int(math.ceil((last - first) / SCAN_DAYS)) + 2
    times = [first - SCAN_DAYS + k * SCAN_DAYS for k in range(n + 1)]
    for i, name in enumerate(MOONS):
        g = lambda jd, key: at(jd).moons[i][key]
        for k in range(1, len(times)):
            ta, tb = times[k - 1], times[k]
            for key in ("earth", "sun", "shadow"):
                fa, fb = g(ta, key), g(tb, key)
                crossings = []
                if (fa < 0) != (fb < 0):
                    crossings.append((ta, fa, tb, fb))
                elif k >= 2 and 0 < fa < 0.5:
                    # A graze inside a step: the closest approach below zero.
                    fp = g(times[k - 2], key)
                    if fp > fa <= fb:
                        tm = extreme(lambda x: g(x, key), times[k - 2], tb)
                        fm = g(tm, key)
                        if fm < 0:
                            crossings += [(times[k - 2], fp, tm, fm), (tm, fm, tb, fb)]
                for (a, fa_, b, fb_) in crossings:
                    t = root(lambda x: g(x, key), a, fa_, b)
                    m = at(t).moons[i]
                    start = fb_ < fa_
                    if key == "earth":
                        covered = m["beyond_e"] > 0
                        kind = ("occultation" if covered else "transit") + ("-start" if start else "-end")
                        seen = not (m["sun"] < 0 and m["beyond_s"] > 0) if covered else True
                    elif key == "shadow":
                        kind, seen = "shadow" + ("-start" if start else "-end"), True
                    else:
                        if m["beyond_s"] <= 0:
                            continue
                        kind = "eclipse" + ("-start" if start else "-end")
                        seen = not (m["earth"] < 0 and m["beyond_e"] > 0)
                    events.append((t, name, kind, seen))
            ra, rb = g(ta, "ring"), g(tb, "ring")
            if (ra < 0) != (rb < 0):
                t = root(lambda x: g(x, "ring"), ta, ra, tb)
                front = at(t).moons[i]["beyond_e"] < 0
                events.append((t, name, "conjunction-" + ("inferior" if front else "superior"), None))
            if k >= 2:
                rp = g(times[k - 2], "ring")
                ring = lambda x: g(x, "ring")
                if rp < ra >= rb and ra > 0:
                    t = extreme(lambda x: -ring(x), times[k - 2], tb)
                    if turns(ring, t, 1):
                        events.append((t, name, "elongation-east", None))
                if rp > ra <= rb and ra < 0:
                    t = extreme(ring, times[k - 2], tb)
                    if turns(ring, t, -1):
                        events.append((t, name, "elongation-west", None))
    return [e for e in events if first <= e[0] <= last]


def ephem_text(jd):
    y, mo, d, h, mi, sec = ephem.Date(jd - DUBLIN_TO_JD + 0.5 / 86400).tuple()
    return f"{y:04d}-{mo:02d}-{d:02d} {h:02d}:{mi:02d}"


def talven_events(first_text, last_text, extra=()):
    out = subprocess.run([TALVEN, "events", "--from", first_text, "--to", last_text, "--format", "json", *extra],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


failures = []
worst = {}
explained = 0
MOON_KINDS = ["transit-start", "transit-end", "shadow-start", "shadow-end", "occultation-start", "occultation-end",
              "eclipse-start", "eclipse-end", "elongation-east", "elongation-west", "conjunction-inferior",
              "conjunction-superior"]


def nearest(events, name, kind, t):
    near = [e for e in events if e[1] == name and e[2] == kind and abs(e[0] - t) < 0.1]
    return min(near, key=lambda e: abs(e[0] - t)) if near else None


def compare(first_text, last_text):
    global explained
    first, last = julian(first_text), julian(last_text)
    from_ephem = reference_events(first, last)
    # talven's positions a little beyond the week, for the scan's ends.
    positions = TalvenPositions(ephem_text(first - 0.1), ephem_text(last + 0.1))
    from_talven = reference_events(first, last, positions)
    found = [(julian(e["ut"]), e["moon"], e["kind"], e["seen"])
             for e in talven_events(first_text, last_text, ["--kinds", ",".join(MOON_KINDS)])]

    # The search: talven's times are those of its own positions, to the
    # minute it prints (half a minute) and a little more.
    for mine in found:
        edge = min(mine[0] - first, last - mine[0]) * 1440 < 2
        ref = nearest(from_talven, mine[1], mine[2], mine[0])
        if ref is None:
            if not edge:
                failures.append(f"{first_text}: talven's {mine[1]} {mine[2]} at {ephem_text(mine[0])}"
                                " is not in its own positions")
            continue
        if abs(mine[0] - ref[0]) * 1440 >= worst.get("(search) " + mine[2], (0, ""))[0]:
            worst["(search) " + mine[2]] = (abs(mine[0] - ref[0]) * 1440, mine[1])
        if abs(mine[0] - ref[0]) * 1440 > 0.75:
            failures.append(f"search: {mine[1]} {mine[2]} at {ephem_text(mine[0])}, its positions say "
                            f"{ephem_text(ref[0])}")
    for ref in from_talven:
        edge = min(ref[0] - first, last - ref[0]) * 1440 < 2
        if not edge and nearest(found, ref[1], ref[2], ref[0]) is None:
            failures.append(f"search: talven misses {ref[1]} {ref[2]} near {ephem_text(ref[0])}")

    # Against ephem.
    for (t, name, kind, seen) in from_ephem:
        limit = 10 if name == "Hyperion" else 2
        edge = min(t - first, last - t) * 1440 < limit
        mine = nearest(found, name, kind, t)
        if mine is None:
            if not edge:
                failures.append(f"{first_text}: talven has no {name} {kind} near {ephem_text(t)}")
            continue
        minutes = abs(mine[0] - t) * 1440
        key = kind if name != "Hyperion" else "Hyperion " + kind
        if minutes >= worst.get(key, (0, ""))[0]:
            worst[key] = (minutes, name)
        # How far apart the two models' positions alone put the event.
        own = nearest(from_talven, name, kind, t)
        apart = abs(own[0] - t) * 1440 if own else 0
        if apart > 1 and minutes > limit:
            explained += 1
            limit = apart + 1
        if minutes > limit:
            failures.append(f"{name} {kind}: talven {ephem_text(mine[0])}, ephem {ephem_text(t)} "
                            f"({minutes:.1f} min; the positions alone {apart:.1f})")
        if seen is not None and mine[3] != seen:
            failures.append(f"{name} {kind} at {ephem_text(mine[0])}: seen {mine[3]}, expected {seen}")
    for mine in found:
        if min(mine[0] - first, last - mine[0]) * 1440 > 10 and nearest(from_ephem, mine[1], mine[2], mine[0]) is None:
            failures.append(f"{first_text}: ephem has no {mine[1]} {mine[2]} near {ephem_text(mine[0])}")
    return from_ephem


titan_shadow = [e for e in compare(*WEEKS[0]) if e[1] == "Titan" and e[2].startswith("shadow")]
iapetus = [e for e in compare(*WEEKS[1]) if e[1] == "Iapetus" and e[2].startswith("elongation")]
hyperion = [e for e in compare(*WEEKS[2]) if e[1] == "Hyperion" and e[2].startswith("elongation")]
if len(titan_shadow) != 2 or len(iapetus) != 1 or len(hyperion) != 1:
    failures.append(f"the weeks lack their chosen events: {titan_shadow} {iapetus} {hyperion}")

# The disc's contacts: about each centre contact of a day, where the least
# and the greatest clearance over the rim change sign (first, second, third
# and fourth contact), from ephem's positions and from talven's, against
# talven's --contacts disc.
def disc_events(first, last, centre, positions=None):
    cache = {}

    def at(jd):
        if jd not in cache:
            cache[jd] = Moment(jd, positions)
        return cache[jd]

    found = {}
    for (t0, name, kind, _seen) in centre:
        if kind.startswith(("elongation", "conjunction")):
            continue
        i = MOONS.index(name)
        key = "earth" if kind.startswith(("transit", "occultation")) else "shadow" if kind.startswith("shadow") else "sun"
        family = kind.split("-")[0]
        window = 10 + int(50 * RADII_KM[i] / RADII_KM[5])
        times = [t0 + (k - window) / 1440 for k in range(2 * window + 1)]
        for which, (role_start, role_end) in ((0, ("first", "fourth")), (1, ("second", "third"))):
            f = lambda x: at(x).disc(i, key)[which]
            values = [f(x) for x in times]
            for a, b, fa, fb in zip(times, times[1:], values, values[1:]):
                if (fa < 0) == (fb < 0):
                    continue
                t = root(f, a, fa, b)
                start = fb < fa
                name_kind = (family if key != "earth" else kind.split("-")[0]) + ("-start" if start else "-end")
                found[(name, name_kind, round(t * 86400))] = (t, name, name_kind, role_start if start else role_end)
    return [e for e in found.values() if first <= e[0] <= last]


first, last = julian(DISC_DAY[0]), julian(DISC_DAY[1])
mine = [(julian(e["ut"]), e["moon"], e["kind"], e["contact"])
        for e in talven_events(*DISC_DAY, ["--kinds", ",".join(MOON_KINDS[:8]), "--contacts", "disc"])]
from_ephem = disc_events(first, last, reference_events(first - 0.05, last + 0.05))
positions = TalvenPositions(ephem_text(first - 0.1), ephem_text(last + 0.1))
from_talven = disc_events(first, last, reference_events(first - 0.05, last + 0.05, positions), positions)
if len(from_ephem) < 20:
    failures.append(f"disc contacts of {DISC_DAY[0]}: only {len(from_ephem)} from ephem")
for reference, label, limit in ((from_talven, "(search) disc ", 0.75), (from_ephem, "disc ", 2.0)):
    for (t, name, kind, contact) in reference:
        edge = min(t - first, last - t) * 1440 < 2
        near = [e for e in mine if e[1] == name and e[2] == kind and e[3] == contact and abs(e[0] - t) < 0.1]
        if not near:
            if not edge:
                failures.append(f"{label}{name} {kind} {contact} near {ephem_text(t)}: not in talven's")
            continue
        minutes = min(abs(e[0] - t) for e in near) * 1440
        key = label + contact
        if minutes >= worst.get(key, (0, ""))[0]:
            worst[key] = (minutes, name)
        own = nearest([e for e in from_talven if e[3] == contact], name, kind, t)
        apart = abs(own[0] - t) * 1440 if own and reference is from_ephem else 0
        allowed = apart + 1 if apart > 1 else limit
        if minutes > max(limit, allowed):
            failures.append(f"{label}{name} {kind} {contact}: talven {ephem_text(t + minutes / 1440)}, "
                            f"reference {ephem_text(t)} ({minutes:.1f} min)")
    for e in mine:
        if min(e[0] - first, last - e[0]) * 1440 > 10 and not any(
                r[1] == e[1] and r[2] == e[2] and r[3] == e[3] and abs(r[0] - e[0]) < 0.1 for r in reference):
            failures.append(f"{label}talven's {e[1]} {e[2]} {e[3]} at {ephem_text(e[0])} is not in the reference")

# Opposition: where Saturn's apparent ecliptic longitude of date stands
# 180 degrees from the Sun's, from ephem. The planet theories of the two
# differ by tens of arcseconds (talven's states up to 87"), which moves the
# moment by as many minutes as the longitudes take to close the gap: the
# moment is held to that, from the two right ascensions and declinations,
# within 2 minutes.
def from_sun(jd):
    d = ephem.Date(jd - DUBLIN_TO_JD)
    saturn, sun = ephem.Saturn(d), ephem.Sun(d)
    lon = lambda body: ephem.Ecliptic(ephem.Equatorial(body.ra, body.dec, epoch=d), epoch=d).lon
    return math.degrees(math.remainder(lon(saturn) - lon(sun) - math.pi, 2 * math.pi))


first, last = julian(OPPOSITION_SPAN[0]), julian(OPPOSITION_SPAN[1])
days = [first + k for k in range(int(last - first) + 1)]
opposition = None
for a, b in zip(days, days[1:]):
    fa, fb = from_sun(a), from_sun(b)
    if (fa < 0) != (fb < 0):
        opposition = root(from_sun, a, fa, b)
found = talven_events(*OPPOSITION_SPAN, ["--kinds", "opposition"])
if opposition is None or len(found) != 1:
    failures.append(f"opposition: ephem {opposition}, talven {found}")
else:
    minutes = (julian(found[0]["ut"]) - opposition) * 1440
    worst["opposition"] = (abs(minutes), "")
    moment = ephem_text(opposition)
    record = next(csv.DictReader(io.StringIO(subprocess.run(
        [TALVEN, "ephemeris", "--model", "precise", "--ut", moment], check=True, capture_output=True,
        text=True).stdout)))
    d = ephem.Date(julian(moment) - DUBLIN_TO_JD)
    mine = ephem.Ecliptic(ephem.Equatorial(math.radians(float(record["rightAscensionDeg"])),
                                           math.radians(float(record["declinationDeg"])), epoch=d), epoch=d).lon
    theirs = ephem.Ecliptic(ephem.Equatorial(ephem.Saturn(d).ra, ephem.Saturn(d).dec, epoch=d), epoch=d).lon
    rate = (from_sun(opposition + 0.5) - from_sun(opposition - 0.5))  # degrees a day
    implied = -math.degrees(math.remainder(mine - theirs, 2 * math.pi)) / rate * 1440
    print(f"opposition: talven {found[0]['ut']}, ephem {ephem_text(opposition)}; Saturn's longitudes differ by "
          f"{math.degrees(mine - theirs) * 3600:.1f}\", worth {implied:.1f} min")
    if abs(minutes - implied) > 2:
        failures.append(f"opposition: talven {found[0]['ut']}, ephem {moment}, {minutes:.1f} min where "
                        f"the planets' places explain {implied:.1f}")

# Altitudes at a site: Saturn's and the Sun's as ephem gives them without
# refraction (pressure 0), at the minute talven prints. The event itself
# falls up to half a minute from that minute, in which an altitude moves up
# to 0.13 degrees; the sites lie north and south, east and west.
SITES = ["48.2,16.4", "-33.9,18.4", "40.7,-74.0", "-30.2,-70.7"]
worst_altitude = 0.0
for site in SITES:
    lat, lon = site.split(",")
    observer = ephem.Observer()
    observer.lat, observer.lon, observer.elevation, observer.pressure = lat, lon, 0, 0
    listed = talven_events("2027-01-10 00:00", "2027-01-12 00:00", ["--site", site])
    if len(listed) < 5:
        failures.append(f"site {site}: only {len(listed)} events")
    for event in listed:
        observer.date = ephem.Date(event["ut"].replace("-", "/"))
        for body, field in ((ephem.Saturn(observer), "saturnAltitudeDeg"), (ephem.Sun(observer), "sunAltitudeDeg")):
            difference = abs(event[field] - math.degrees(body.alt))
            worst_altitude = max(worst_altitude, difference)
            if difference > 0.2:
                failures.append(f"site {site} {event['ut']}: {field} {event[field]}, ephem "
                                f"{math.degrees(body.alt):.2f}")
worst["altitude at a site (degrees)"] = (worst_altitude, "")

print("worst difference, minutes (talven prints to the minute); (search): from talven's own positions")
for key in sorted(worst):
    print(f"  {key:32s} {worst[key][0]:5.2f} {worst[key][1]}")
print(f"events held to the distance their positions alone put them apart: {explained}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
