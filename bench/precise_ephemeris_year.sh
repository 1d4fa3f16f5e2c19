#!/bin/sh
# Times `talven ephemeris --model precise` over one year at 1-minute steps
# (525,600 moments), CSV to /dev/null, and fails above 4 seconds.
set -eu
talven=${1:?usage: sh bench/precise_ephemeris_year.sh PATH/TO/talven}
limit=4
start=$(date +%s.%N)
"$talven" ephemeris --model precise --ut "2026-01-01 00:00" --to "2026-12-31 23:59" --step 1 --format csv >/dev/null
end=$(date +%s.%N)
seconds=$(echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }')
echo "talven ephemeris --model precise, one year at 1-minute steps (525600 moments, CSV to /dev/null): $seconds s (limit $limit s)"
if echo "$seconds $limit" | awk '{ exit !($1 > $2) }'; then
  echo "precise_ephemeris_year: slower than $limit s" >&2
  exit 1
fi
