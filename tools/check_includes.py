#!/usr/bin/env python3
"""Fails when a file under src/ includes one from a layer above its own.

The layers, lowest first; a file may include its own layer's headers and
those of the layers below it, never those above:

  platform          surface, painter, text grid, keys, clock, backends, files
  model             the records and constants
  ephemeris/precise vectors, globe, ring frame, planets, TASS 1.7, series
  ephemeris         observation clock, calendars, the compact model, the sky
  display           one routine per view
  planning          event search, observer site, chart samples
  output            CSV/JSON/iCalendar writers, the chart page
  night             the observer's night: events at a site, limits, progress
  shell             the interactive program
  cli               the command line and one file per command

Usage: check_includes.py [SRC_DIR]   (default: the src/ beside this script)
"""
import pathlib
import re
import sys

LAYERS = ["platform", "model", "ephemeris/precise", "ephemeris", "display", "planning", "output", "night", "shell", "cli"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative):
    """The layer a path under src/ belongs to: the longest layer folder it lies in."""
    best = None
    for layer in LAYERS:
        if relative == layer or relative.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def check(src):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        own = layer_of(relative)
        if own is None:
            faults.append(f"{relative}: lies in no layer ({', '.join(LAYERS)})")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = layer_of(match.group(1))
            if target is None:
                continue  # a generated table or a system header in quotes
            if LAYERS.index(target) > LAYERS.index(own):
                faults.append(f"{relative}:{number}: {own} includes \"{match.group(1)}\" from {target}, a layer above it")
    return faults


def main():
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    if not src.is_dir():
        print(f"check_includes: {src} is not a folder", file=sys.stderr)
        return 2
    faults = check(src)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
