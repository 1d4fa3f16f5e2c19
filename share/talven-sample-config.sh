#!/bin/sh
# Gives a talven directory its configuration file on a first start: the
# sample's lines, with line 2 the hours the computer's own time zone adds to
# local time to get Universal Time now (5 in New York in January, 4 in July,
# -5.5 in Kolkata), so that the first prompt offers the true offset. The file
# is written beside and renamed over: a full disk leaves no empty file that
# every later start would stop at. An empty file such a start left is
# replaced; any other file is kept as it is.
# Usage: talven-sample-config SAMPLE TARGET
set -eu
sample=$1
target=$2
[ -s "$target" ] && exit 0
# date's %z is local time less UT, +HHMM or -HHMM; the file's numeric text
# is a minus sign or a blank, the digits, a blank.
hours=$(date +%z | awk '{
  h = substr($0, 2, 2) + substr($0, 4, 2) / 60
  printf "%s%g", (substr($0, 1, 1) == "+" && h != 0) ? "-" : " ", h
}')
tmp="$target.new$$"
trap 'rm -f "$tmp"' EXIT
rm -f "$tmp"
awk -v hours="$hours" 'NR == 2 { printf "%s \r\n", hours; next } { print }' "$sample" >"$tmp"
sync "$tmp"
mv -f "$tmp" "$target"
