#!/bin/sh
# `talven events` with the moons' mutual events and the search on several
# threads: a year of all moons and kinds (2009, an equinox's year, the
# busiest) in at most 1.5 times the CPU time of the same year without the
# mutual kinds (or of a reference build given second); 1900-2100 on 8 cores
# in at most a quarter of the wall time on one (the same build), the same
# output, at most 30 MB resident and the first line within 50 ms.
set -eu
talven=${1:?usage: sh bench/mutual_events.sh PATH/TO/talven [PATH/TO/REFERENCE/talven]}
reference=${2:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

year="--from 2009-01-01T00:00 --to 2010-01-01T00:00"
older="transit-start,transit-end,shadow-start,shadow-end,occultation-start,occultation-end,eclipse-start,eclipse-end"
older="$older,elongation-east,elongation-west,conjunction-inferior,conjunction-superior,opposition"
older="$older,solar-conjunction,earth-ring-crossing,sun-ring-crossing"

# cpu_s COMMAND...: the least CPU time (user, all threads) of three runs,
# seconds.
cpu_s() {
  : >"$dir/cpu"
  for _ in 1 2 3; do
    /usr/bin/time -f "%U" -o "$dir/one" "$@" >/dev/null
    cat "$dir/one" >>"$dir/cpu"
  done
  sort -n "$dir/cpu" | head -1
}
# shellcheck disable=SC2086
mine=$(cpu_s "$talven" events $year)
if [ -n "$reference" ]; then
  # shellcheck disable=SC2086
  theirs=$(cpu_s "$reference" events $year)
  against="the reference build"
else
  # shellcheck disable=SC2086
  theirs=$(cpu_s "$talven" events $year --kinds "$older")
  against="the same year without the mutual kinds"
fi
echo "talven events, 2009: $mine s CPU against $theirs s for $against (limit 1.5 times)"
if echo "$mine $theirs" | awk '{ exit !($1 > 1.5 * $2) }'; then
  echo "mutual events: the year costs more than 1.5 times" >&2
  exit 1
fi

cores=$(nproc)
if [ "$cores" -lt 8 ]; then
  echo "talven events, 1900-2100: $cores cores here, the 8-core figures need 8"
  exit 0
fi
centuries="--from 1900-01-01T00:00 --to 2100-01-01T00:00"
# wall_ms CPUS: the wall time of the two centuries on those CPUs, its
# output's checksum in $dir/sum.CPUS and its resident KB in $dir/rss.CPUS.
wall_ms() {
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  taskset -c "$1" /usr/bin/time -f "%M" -o "$dir/rss.$1" "$talven" events $centuries | sha256sum >"$dir/sum.$1"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
many=$(wall_ms 0-7)
one=$(wall_ms 0)
rss=$(($(cat "$dir/rss.0-7") / 1024))
echo "talven events, 1900-2100: $many ms on 8 cores, $one ms on one (limit a quarter), $rss MB resident (limit 30)"
cmp -s "$dir/sum.0-7" "$dir/sum.0" || { echo "mutual events: 8 cores and one list different rows" >&2; exit 1; }
[ $((many * 4)) -le "$one" ] || { echo "mutual events: 8 cores take more than a quarter of one's time" >&2; exit 1; }
[ "$rss" -le 30 ] || { echo "mutual events: $rss MB resident" >&2; exit 1; }

# The first line of the two centuries on 8 cores.
start=$(date +%s%N)
# shellcheck disable=SC2086
taskset -c 0-7 "$talven" events $centuries | { head -2 >/dev/null; end=$(date +%s%N); echo $(((end - start) / 1000000)) >"$dir/first"; cat >/dev/null; }
first=$(cat "$dir/first")
echo "talven events, 1900-2100: first line after $first ms (limit 50)"
[ "$first" -le 50 ] || { echo "mutual events: first line after $first ms" >&2; exit 1; }
