#!/bin/sh
# Times `talven ephemeris` over one year at 1-minute steps (525,600 moments),
# CSV to /dev/null, and fails above 3 seconds.
set -eu
talven=${1:?usage: sh bench/ephemeris_year.sh PATH/TO/talven}
limit=3
start=$(date +%s.%N)
"$talven" ephemeris --ut "2003-01-01 00:00" --to "2003-12-31 23:59" --step 1 --offset 0 --format csv >/dev/null
end=$(date +%s.%N)
seconds=$(echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }')
echo "talven ephemeris, one year at 1-minute steps (525600 moments, CSV to /dev/null): $seconds s (limit $limit s)"
if echo "$seconds $limit" | awk '{ exit !($1 > $2) }'; then
  echo "ephemeris_year: slower than $limit s" >&2
  exit 1
fi
