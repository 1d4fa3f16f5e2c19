#!/bin/sh
# Times `talven events` for a year (all moons, all kinds) and `talven chart`
# for a month to PNG, end to end, as medians of several runs; fails above
# 1 s and 200 ms.
set -eu
talven=${1:?usage: sh bench/planning.sh PATH/TO/talven}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# median_ms RUNS COMMAND...: the median wall time of the command in ms.
median_ms() {
  runs=$1
  shift
  : >"$dir/times"
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 )) >>"$dir/times"
    i=$((i + 1))
  done
  sort -n "$dir/times" | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

# check NAME MEDIAN LIMIT
check() {
  if echo "$2 $3" | awk '{ exit !($1 > $2) }'; then
    echo "$1: slower than $3 ms" >&2
    exit 1
  fi
}

year=$(median_ms 5 "$talven" events --from "2027-01-01 00:00" --to "2028-01-01 00:00")
echo "talven events, 2027, all moons and kinds: median $year ms of 5 runs (limit 1000 ms)"
check events "$year" 1000
# Every disc's four contacts against the penumbra cost more geometry near
# each contact only: at most half as much again as the centre's listing.
discs=$(median_ms 5 "$talven" events --from "2027-01-01 00:00" --to "2028-01-01 00:00" --contacts all --shadow penumbra)
echo "talven events, 2027, --contacts all --shadow penumbra: median $discs ms of 5 runs (limit 1.5 x $year ms)"
check "events --contacts all --shadow penumbra" "$discs" "$(echo "$year" | awk '{ printf "%.1f", $1 * 1.5 }')"
site=$(median_ms 5 "$talven" events --from "2027-01-01 00:00" --to "2028-01-01 00:00" --site 48.2,16.4)
echo "talven events, 2027, with --site 48.2,16.4: median $site ms of 5 runs"
month=$(median_ms 11 "$talven" chart --month 2027-01 -o "$dir/chart.png")
echo "talven chart, January 2027 at 10-minute steps to PNG: median $month ms of 11 runs (limit 200 ms)"
check chart "$month" 200
