#!/usr/bin/python3
"""The files of talven events and talven chart as other programs read them:
the calendar through python3-icalendar, the SVG through an XML parser, the
PDF through poppler's pdftoppm, whose rendering must show Titan's curve at
its greatest eastern elongation of January 2027 as python3-ephem times it.
Usage: planning_files.py TALVEN OUTPUT_DIR
"""
import datetime
import json
import math
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import ephem
import icalendar

TALVEN, OUT = sys.argv[1], sys.argv[2]
os.makedirs(OUT, exist_ok=True)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args):
    return subprocess.run([TALVEN, *args], check=True, capture_output=True).stdout


# The calendar: lines end in CRLF and hold at most 75 octets; every event of
# the JSON is there with its moment, a summary naming moon and kind, and a
# UID that the same run again gives again.
week = ["--from", "2027-01-01 00:00", "--to", "2027-01-04 00:00", "--site", "48.2,16.4"]
ics = run("events", *week, "--format", "ics")
events = json.loads(run("events", *week, "--format", "json"))
lines = ics.split(b"\r\n")
check(lines[-1] == b"" and all(b"\n" not in line and b"\r" not in line for line in lines), "ics: not CRLF lines")
check(max(len(line) for line in lines) <= 75, "ics: a line longer than 75 octets")
calendar = icalendar.Calendar.from_ical(ics)
entries = [c for c in calendar.walk() if c.name == "VEVENT"]
check(len(entries) == len(events) > 0, f"ics: {len(entries)} entries for {len(events)} events")
for entry, event in zip(entries, events):
    start = entry.decoded("DTSTART")
    # DTSTART to the second, the listed minute its rounding.
    check(start.strftime("%Y-%m-%d %H:%M:%S") == event["utSeconds"] and start.utcoffset().total_seconds() == 0,
          f"ics: DTSTART {start} for {event['utSeconds']}")
    minute = datetime.datetime.strptime(event["ut"], "%Y-%m-%d %H:%M").replace(tzinfo=start.tzinfo)
    check(abs((start - minute).total_seconds()) <= 30.5, f"ics: {event['utSeconds']} is not near {event['ut']}")
    who = event["moon"] or "Saturn"
    check(str(entry["SUMMARY"]) == f"{who} {event['kind']}", f"ics: summary {entry['SUMMARY']}")
    check("DTSTAMP" in entry, "ics: no DTSTAMP")
# The altitudes at the site against ephem's (no refraction), at the printed
# minute: a quarter of a degree covers what the half minute of rounding moves.
site = ephem.Observer()
site.lat, site.lon, site.pressure = "48.2", "16.4", 0
for event in events:
    site.date = ephem.Date(event["ut"].replace("-", "/"))
    for body, key in ((ephem.Saturn(site), "saturnAltitudeDeg"), (ephem.Sun(site), "sunAltitudeDeg")):
        check(abs(math.degrees(body.alt) - event[key]) < 0.25,
              f"altitude: {event['ut']} {key} {event[key]}, ephem {math.degrees(body.alt):.2f}")
uids = [str(e["UID"]) for e in entries]
check(len(set(uids)) == len(uids), "ics: UIDs repeat")
again = icalendar.Calendar.from_ical(run("events", *week, "--format", "ics"))
check([str(e["UID"]) for e in again.walk() if e.name == "VEVENT"] == uids, "ics: UIDs differ between runs")

# The SVG is XML with an svg root of A4 size; its drawing is checked below
# with the PDF's.
svg_path = os.path.join(OUT, "titan.svg")
run("chart", "--month", "2027-01", "--moons", "titan", "-o", svg_path)
root = ElementTree.parse(svg_path).getroot()
check(root.tag.endswith("svg") and root.get("width") == "595.276pt", f"svg: root {root.tag} {root.attrib}")

# The PDF renders; at 96 dots an inch it is the PNG's page, on which the
# curve of Titan alone must pass its eastern elongation where ephem puts it.
pdf_path = os.path.join(OUT, "titan.pdf")
run("chart", "--month", "2027-01", "--moons", "titan", "-o", pdf_path)
subprocess.run(["pdftoppm", "-r", "96", "-singlefile", pdf_path, os.path.join(OUT, "titan")], check=True)
with open(os.path.join(OUT, "titan.ppm"), "rb") as f:
    data = f.read()
header = data.split(maxsplit=4)
width, height = int(header[1]), int(header[2])
pixels = header[4]
check((width, height) == (794, 1123), f"pdf: rendered {width}x{height}")

# Titan's offset along the rings from ephem (x east, y south, its unit
# 60,052 km), turned by the pole's position angle from the IAU pole.
UNIT = 0.0004014253 * 149597870.7 / 60268.0


def titan_along_rings(jd):
    d = ephem.Date(jd - 2415020.0 + 69.184 / 86400)
    saturn, titan = ephem.Saturn(d), ephem.Titan(d)
    a0, d0 = math.radians(40.589), math.radians(83.537)
    ra, dec = saturn.a_ra, saturn.a_dec
    pa = math.atan2(math.cos(d0) * math.sin(a0 - ra),
                    math.sin(d0) * math.cos(dec) - math.cos(d0) * math.sin(dec) * math.cos(a0 - ra))
    return (titan.x * math.cos(pa) + titan.y * math.sin(pa)) * UNIT


first = ephem.julian_date(ephem.Date("2027/01/01"))
last = ephem.julian_date(ephem.Date("2027/02/01"))
samples = [first + k / 144 for k in range(int((last - first) * 144) + 1)]
offsets = [titan_along_rings(t) for t in samples]
k = max(range(len(offsets)), key=lambda i: offsets[i])
elongation_jd, elongation = samples[k], offsets[k]
half_range = 1.04 * max(abs(x) for x in offsets)
scale = 96 / 72
left, right, top, bottom = 48, 595.276 - 18, 58, 841.89 - 26
x = ((left + right) / 2 + elongation / half_range * (right - left) / 2) * scale
y = (top + (elongation_jd - first) / (last - first) * (bottom - top)) * scale


def darkest_near(cx, cy):
    best = 255
    for py in range(int(cy) - 2, int(cy) + 3):
        for px in range(int(cx) - 2, int(cx) + 3):
            i = 3 * (py * width + px)
            best = min(best, max(pixels[i:i + 3]))
    return best


# Titan's line is dark grey (51); the page is white.
check(darkest_near(x, y) < 110, f"chart: no Titan at its elongation ({x:.0f}, {y:.0f}): {darkest_near(x, y)}")
mirror = ((left + right) / 2 - elongation / half_range * (right - left) / 2) * scale
check(darkest_near(mirror, y) > 200, "chart: a curve on the west side at Titan's eastern elongation")
# In the SVG, Titan's line (stroked dark grey, rgb(20%,20%,20%)) has a
# vertex at its elongation, in points, and none on the west side there.
titan_vertices = []
for element in root.iter():
    style = element.get("style") or ""
    if element.tag.endswith("path") and "stroke:rgb(20%,20%,20%)" in style and "stroke-opacity:1;" in style:
        numbers = [float(v) for v in element.get("d").replace("M", " ").replace("L", " ").split()]
        titan_vertices += list(zip(numbers[0::2], numbers[1::2]))
check(len(titan_vertices) > 1000, f"svg: {len(titan_vertices)} vertices of Titan's line")
check(any(abs(vx - x / scale) < 1.5 and abs(vy - y / scale) < 1.5 for vx, vy in titan_vertices),
      f"svg: no vertex of Titan's line at its elongation ({x / scale:.1f}, {y / scale:.1f}) pt")
check(not any(abs(vx - mirror / scale) < 20 and abs(vy - y / scale) < 3 for vx, vy in titan_vertices),
      "svg: Titan's line on the west side at its eastern elongation")
print(f"Titan east {elongation:.2f} radii at {ephem.Date(elongation_jd - 2415020.0)}: pixel ({x:.0f}, {y:.0f})")

if failures:
    print("\n".join(failures))
    sys.exit(1)
