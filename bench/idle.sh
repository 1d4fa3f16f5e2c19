#!/bin/sh
# The window's idle figures under Xvfb: CPU while the observation screen is
# shown, the delay of the time lines after the clock's second, and the delay
# of a key's answer. Usage: sh bench/idle.sh PATH/TO/talven
set -eu
[ $# -eq 1 ] || { echo "usage: sh bench/idle.sh PATH/TO/talven" >&2; exit 2; }
talven="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The probe watches the window through the display server itself (XGetImage
# and XTEST), which is far quicker than a screenshot tool per sample.
# It reads the seconds the window shows with the program's own glyphs, from
# the platform library built beside the binary.
c++ -std=c++20 -O2 -I"$here/../tests" -I"$here/../src" "$here/idle_probe.cpp" "$here/../tests/window/x11_session.cpp" \
  "$(dirname "$talven")/libtalven_platform.a" -o "$scratch/idle_probe" $(pkg-config --cflags --libs x11 xtst libpng)
"$scratch/idle_probe" "$talven" "$scratch"
