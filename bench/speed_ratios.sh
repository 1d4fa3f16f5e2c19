#!/bin/sh
# The program's speed as ratios measured in the same run, each pair of
# commands run in turn (A, B, A, B...) and the median of the pairs' ratios
# taken, so that a busy machine slows both alike:
#   - a week of precise moments at 1-minute steps in 1655, 1850 and 2900
#     against the same week in 2027, and `events` for a year in 1850 and
#     2101 against 2027: at most 1.3 each (the planets' granules outside
#     the build-time tables are fitted on first use);
#   - `events --site` against `events` for the same year: at most 1.3;
#   - one precise moment as JSON, whole process, against a bare C program
#     that prints one line: at most 3;
#   - `events` for 1900-2100, all moons and kinds, CSV: at most 30 MB
#     resident and the first line within 50 ms;
#   - a year of precise CSV at 1-minute steps: at most 1.6 s where the
#     original program took 2.9 s on the same machine; with TALVEN_BASELINE
#     (that program's build) the two run in turn and their ratio is held to
#     1.6 / 2.9, which a busy machine leaves as it is, else the 1.6 s alone.
# Usage: sh bench/speed_ratios.sh PATH/TO/talven
set -eu
talven=$(realpath "${1:?usage: sh bench/speed_ratios.sh PATH/TO/talven}")
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
c++ -std=c++20 -O2 "$here/process_probe.cpp" -o "$dir/process_probe"
printf '#include <stdio.h>\nint main(void) { puts("one line"); return 0; }\n' >"$dir/bare.c"
cc -O2 "$dir/bare.c" -o "$dir/bare"
probe=$dir/process_probe
failed=0

# over VALUE LIMIT: true when VALUE > LIMIT.
over() { echo "$1 $2" | awk '{ exit !($1 > $2) }'; }
# check WHAT VALUE LIMIT
check() {
  if over "$2" "$3"; then
    echo "speed_ratios: $1: $2 is over $3" >&2
    failed=1
  fi
}

# Dates are written without a space (ISO's T), so that a command is a list
# of words the shell can pass on.
week() {
  "$probe" paired 9 "$talven" ephemeris --model precise --ut "$1-03-01T00:00" --to "$1-03-08T00:00" --step 1 \
    --format csv --vs "$talven" ephemeris --model precise --ut "2027-03-01T00:00" --to "2027-03-08T00:00" --step 1 \
    --format csv 2>/dev/null
}
for year in 1655 1850 2900; do
  set -- $(week "$year")
  echo "a week at 1-minute steps, precise: $year $1 ms, 2027 $2 ms, ratio $3 (limit 1.3)"
  check "week in $year" "$3" 1.3
done

events() {
  echo "$talven" events --from "$1-01-01T00:00" --to "$(($1 + 1))-01-01T00:00"
}
for year in 1850 2101; do
  set -- $("$probe" paired 7 $(events "$year") --vs $(events 2027) 2>/dev/null)
  echo "talven events for a year: $year $1 ms, 2027 $2 ms, ratio $3 (limit 1.3)"
  check "events in $year" "$3" 1.3
done

set -- $("$probe" paired 7 $(events 2027) --site 48.2,16.4 --vs $(events 2027))
echo "talven events --site 48.2,16.4 for 2027: $1 ms, without --site $2 ms, ratio $3 (limit 1.3)"
check "events --site" "$3" 1.3

set -- $("$probe" paired 21 "$talven" ephemeris --model precise --ut "2027-03-01T00:00" --format json --vs "$dir/bare")
echo "talven ephemeris --model precise, one moment as JSON, whole process: $1 ms, a bare C program $2 ms, ratio $3 (limit 3)"
check "one moment against a bare program" "$3" 3

set -- $("$probe" first-line "$talven" events --from "1900-01-01T00:00" --to "2100-12-31T23:59" --format csv)
echo "talven events for 1900-2100, CSV: first line after $1 ms (limit 50), all in $2 ms, $(($3 / 1024)) MB resident (limit 30)"
check "events 1900-2100, first line" "$1" 50
check "events 1900-2100, resident MB" "$(($3 / 1024))" 30

year() {
  echo "$1" ephemeris --model precise --ut "2026-01-01T00:00" --to "2026-12-31T23:59" --step 1 --offset 0 --format csv
}
if [ -n "${TALVEN_BASELINE:-}" ]; then
  set -- $("$probe" paired 3 $(year "$talven") --vs $(year "$(realpath "$TALVEN_BASELINE")"))
  echo "a year of precise CSV at 1-minute steps: $(echo "$1" | awk '{ printf "%.2f", $1 / 1000 }') s, $TALVEN_BASELINE $(echo "$2" | awk '{ printf "%.2f", $1 / 1000 }') s, ratio $3 (limit 0.552 = 1.6 / 2.9)"
  check "a year of precise CSV against the baseline" "$3" 0.552
else
  set -- $("$probe" paired 3 $(year "$talven") --vs "$dir/bare")
  echo "a year of precise CSV at 1-minute steps: $(echo "$1" | awk '{ printf "%.2f", $1 / 1000 }') s (limit 1.6 s)"
  check "a year of precise CSV, seconds" "$(echo "$1" | awk '{ printf "%.3f", $1 / 1000 }')" 1.6
fi
exit $failed
