#!/usr/bin/python3
"""talven tonight against python3-ephem: for a table of sites and dates,
sunset and sunrise (upper limb), the ends and starts of the three twilights
(the Sun's centre 6, 12 and 18 degrees down), Saturn's rise, transit and
set (its centre), each within a minute of ephem's, with ephem's Observer
at pressure 0 and the horizon 34 arcminutes down for the refraction, as
talven takes it. What talven says does not happen that night ephem must
not find inside the night either (it raises AlwaysUp/NeverUp, or its next
such moment lies beyond the night's end). Saturn's altitude at the transit
and the Moon's at the darkness's start within 0.1 degree, the Moon's
distance from Saturn within 0.1 degree and its illuminated fraction within
0.01. The window's ends are checked on ephem's places: the limits fail a
minute outside each end and hold a minute inside it.

Usage: tonight_vs_ephem.py TALVEN
"""
import json
import math
import subprocess
import sys

import ephem

TALVEN = sys.argv[1]
MINUTE = 1.0 / 1440.0
DUBLIN_TO_JD = 2415020.0

# latitude,longitude[,height], local date, what the case is for.
CASES = [
    ("48.2,16.4", "2027-01-15", "Vienna in winter, Saturn in the evening"),
    ("48.2,16.4,200", "2027-08-10", "Vienna in summer, Saturn in the morning"),
    ("69.6,19.0", "2027-06-21", "Tromso at midsummer: no darkness"),
    ("69.6,19.0", "2027-12-21", "Tromso at midwinter: polar night"),
    ("60,25", "2027-06-21", "Helsinki at midsummer: civil twilight only"),
    ("-45,170.5", "2027-03-10", "45 S in autumn"),
    ("-45,-70", "2027-10-01", "45 S, west"),
    ("0,-78.5,2800", "2027-09-01", "the equator at height"),
    ("40.7,-74.0", "2027-04-20", "New York"),
    ("35.7,139.7", "2027-11-05", "Tokyo"),
    ("-85,0", "2027-07-15", "85 S: Saturn never rises, polar night"),
    ("87,0", "2027-12-01", "87 N: Saturn never sets, polar night"),
]

failures = []


def fail(case, what):
    failures.append(f"{case}: {what}")


def jd(text):
    """Julian date of talven's "YYYY-MM-DD HH:MM:SS"."""
    return float(ephem.Date(text.replace("-", "/"))) + DUBLIN_TO_JD


def observer(site, horizon="-0:34"):
    parts = [float(x) for x in site.split(",")]
    o = ephem.Observer()
    o.lat = str(parts[0])
    o.lon = str(parts[1])
    o.elevation = parts[2] if len(parts) > 2 else 0
    o.pressure = 0
    o.horizon = horizon
    return o


def ephem_next(site, start, method, body, horizon="-0:34", use_center=False):
    """ephem's next moment from `start` (a Julian date), as a Julian date, or
    None when it raises that the body never crosses."""
    o = observer(site, horizon)
    o.date = ephem.Date(start - DUBLIN_TO_JD)
    try:
        if method == "transit":
            return float(o.next_transit(body)) + DUBLIN_TO_JD
        return float(getattr(o, method)(body, use_center=use_center)) + DUBLIN_TO_JD
    except ephem.CircumpolarError:
        return None


def compare(case, name, ours, theirs, night_end):
    if ours is None:
        if theirs is not None and theirs < night_end:
            fail(case, f"{name}: talven has none, ephem {ephem.Date(theirs - DUBLIN_TO_JD)}")
        return
    if theirs is None:
        fail(case, f"{name}: talven {ours}, ephem has none")
        return
    off = (jd(ours) - theirs) * 1440.0
    if abs(off) > 1:
        fail(case, f"{name}: talven {ours}, ephem {ephem.Date(theirs - DUBLIN_TO_JD)} ({off:+.2f} min)")
    return off


def places(site, moment):
    o = observer(site)
    o.date = ephem.Date(moment - DUBLIN_TO_JD)
    sun, saturn, moon = ephem.Sun(o), ephem.Saturn(o), ephem.Moon(o)
    return o, sun, saturn, moon


def main():
    worst = 0.0
    checked = 0
    for site, date, why in CASES:
        case = f"{site} {date} ({why})"
        run = subprocess.run([TALVEN, "tonight", "--site", site, "--date", date, "--format", "json"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail(case, f"exit {run.returncode}: {run.stderr.strip()}")
            continue
        night = json.loads(run.stdout)
        start, end = jd(night["night"]["start"]), jd(night["night"]["end"])
        sun = ephem.Sun()
        saturn = ephem.Saturn()

        def check(name, ours, method, body, horizon="-0:34", use_center=False, after=None):
            nonlocal worst, checked
            theirs = ephem_next(site, start if after is None else after, method, body, horizon, use_center)
            off = compare(case, name, ours, theirs, end)
            if off is not None:
                worst = max(worst, abs(off))
                checked += 1

        check("sun.set", night["sun"]["set"], "next_setting", sun)
        if night["sun"]["set"]:
            check("sun.rise", night["sun"]["rise"], "next_rising", sun, after=jd(night["sun"]["set"]))
        for depth, name in ((6, "civil"), (12, "nautical"), (18, "astronomical")):
            twilight = night["twilight"][name]
            check(f"twilight.{name}.end", twilight["end"], "next_setting", sun, str(-depth), True)
            if twilight["end"]:
                check(f"twilight.{name}.start", twilight["start"], "next_rising", sun, str(-depth), True,
                      after=jd(twilight["end"]))
        s = night["saturn"]
        check("saturn.rise", s["rise"], "next_rising", saturn, use_center=True)
        check("saturn.set", s["set"], "next_setting", saturn, use_center=True)
        if s["alwaysUp"] and ephem_next(site, start, "next_setting", saturn, use_center=True) is not None:
            fail(case, "saturn.alwaysUp but ephem has it set")
        if s["neverUp"]:
            if ephem_next(site, start, "next_rising", saturn, use_center=True) not in (None,) and \
                    ephem_next(site, start, "next_rising", saturn, use_center=True) < end:
                fail(case, "saturn.neverUp but ephem has it rise")
            if s["transit"] is not None:
                fail(case, "saturn.neverUp with a transit")
        else:
            check("saturn.transit", s["transit"], "transit", saturn)
            if s["transit"]:
                _, _, sat, _ = places(site, jd(s["transit"]))
                if abs(math.degrees(sat.alt) - s["transitAltitudeDeg"]) > 0.1:
                    fail(case, f"saturn.transitAltitudeDeg {s['transitAltitudeDeg']}, ephem {math.degrees(sat.alt):.2f}")

        m = night["moon"]
        at = jd(m["at"]) if m["at"] else (start + end) / 2
        _, _, sat, moon = places(site, at)
        if abs(moon.moon_phase - m["phase"]) > 0.01:
            fail(case, f"moon.phase {m['phase']}, ephem {moon.moon_phase:.3f}")
        if m["at"]:
            if abs(math.degrees(moon.alt) - m["altitudeDeg"]) > 0.1:
                fail(case, f"moon.altitudeDeg {m['altitudeDeg']}, ephem {math.degrees(moon.alt):.2f}")
            separation = math.degrees(ephem.separation(moon, sat))
            if abs(separation - m["separationDeg"]) > 0.1:
                fail(case, f"moon.separationDeg {m['separationDeg']}, ephem {separation:.2f}")
        elif m["altitudeDeg"] is not None:
            fail(case, "a Moon's altitude without darkness")

        w = night["window"]

        def within(moment):
            _, sn, st, _ = places(site, moment)
            return math.degrees(st.alt) >= w["minAltitudeDeg"] and math.degrees(sn.alt) <= -w["sunBelowDeg"]

        if w["start"]:
            ws, we = jd(w["start"]), jd(w["end"])
            if ws > start + MINUTE and (within(ws - MINUTE) or not within(ws + MINUTE)):
                fail(case, f"window.start {w['start']} is not where the limits start to hold")
            if we < end - MINUTE and (within(we + MINUTE) or not within(we - MINUTE)):
                fail(case, f"window.end {w['end']} is not where the limits stop holding")
            for event in night["events"]:
                moment = float(ephem.Date(event["ut"].replace("-", "/"))) + DUBLIN_TO_JD
                if not ws - MINUTE <= moment <= we + MINUTE:
                    fail(case, f"event {event['ut']} {event['kind']} outside the window")
        else:
            # No window: ephem's places at 10-minute steps never meet the limits.
            steps = int((end - start) / (10 * MINUTE))
            if any(within(start + i * 10 * MINUTE) for i in range(steps + 1)):
                fail(case, "no window, but ephem's places meet the limits")
            if night["events"]:
                fail(case, "events without a window")

    for line in failures:
        print("FAIL", line)
    print(f"talven tonight against ephem: {len(CASES)} nights, {checked} times, worst {worst:.2f} min (limit 1)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
