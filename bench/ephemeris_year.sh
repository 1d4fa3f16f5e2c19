#!/bin/sh
# Times `talven ephemeris` over one year at 1-minute steps (525,600 moments),
# CSV to /dev/null, in each model: the compact one fails above 3 seconds, the
# precise one above 4.
set -eu
talven=${1:?usage: sh bench/ephemeris_year.sh PATH/TO/talven}
failed=0
for run in "classic 3 2003" "precise 4 2026"; do
  set -- $run
  model=$1 limit=$2 year=$3
  start=$(date +%s.%N)
  "$talven" ephemeris --model "$model" --ut "$year-01-01 00:00" --to "$year-12-31 23:59" --step 1 --offset 0 \
    --format csv >/dev/null
  end=$(date +%s.%N)
  seconds=$(echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }')
  echo "talven ephemeris --model $model, one year at 1-minute steps (525600 moments, CSV to /dev/null): $seconds s (limit $limit s)"
  if echo "$seconds $limit" | awk '{ exit !($1 > $2) }'; then
    echo "ephemeris_year: the $model model is slower than $limit s" >&2
    failed=1
  fi
done
exit $failed
