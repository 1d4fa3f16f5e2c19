#!/bin/sh
# What the moons' mutual events cost `talven events`: the CPU time of a year
# of all moons and kinds (2009, an equinox's year, the busiest) against the
# same year from a build without them (at most 1.5 times), the first line of
# 1900-2100 (at most 50 ms) and the resident memory of the whole two
# centuries (at most 30 MB).
set -eu
talven=${1:?usage: sh bench/mutual_events.sh PATH/TO/talven PATH/TO/REFERENCE/talven}
reference=${2:?usage: sh bench/mutual_events.sh PATH/TO/talven PATH/TO/REFERENCE/talven}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# cpu_s BINARY: the least user time of three runs of the year, seconds.
cpu_s() {
  : >"$dir/cpu"
  for _ in 1 2 3; do
    /usr/bin/time -f "%U" -o "$dir/one" "$1" events --from "2009-01-01 00:00" --to "2010-01-01 00:00" >/dev/null
    cat "$dir/one" >>"$dir/cpu"
  done
  sort -n "$dir/cpu" | head -1
}
mine=$(cpu_s "$talven")
theirs=$(cpu_s "$reference")
echo "talven events, 2009: $mine s CPU against $theirs s (limit 1.5 times)"
if echo "$mine $theirs" | awk '{ exit !($1 > 1.5 * $2) }'; then
  echo "mutual events: the year costs more than 1.5 times the reference" >&2
  exit 1
fi

# The first line of two centuries, and their resident memory.
start=$(date +%s%N)
/usr/bin/time -f "%M" -o "$dir/rss" "$talven" events --from "1900-01-01 00:00" --to "2100-01-01 00:00" |
  { head -2 >/dev/null; end=$(date +%s%N); echo $(( (end - start) / 1000000 )) >"$dir/first"; cat >/dev/null; }
first=$(cat "$dir/first")
rss=$(( $(cat "$dir/rss") / 1024 ))
echo "talven events, 1900-2100: first line after $first ms (limit 50), $rss MB resident (limit 30)"
[ "$first" -le 50 ] || { echo "mutual events: first line after $first ms" >&2; exit 1; }
[ "$rss" -le 30 ] || { echo "mutual events: $rss MB resident" >&2; exit 1; }
