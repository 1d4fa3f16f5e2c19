#!/bin/sh
# Times `talven snapshot` end to end (start, compute, draw, PNG written) as
# the median of 21 runs, and fails above 50 ms.
set -eu
talven=${1:?usage: sh bench/snapshot.sh PATH/TO/talven}
limit_ms=50
runs=21
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  "$talven" snapshot --ut "2003-01-01 00:00" --offset 0 -o "$dir/observation.png"
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 )) >>"$dir/times"
  i=$((i + 1))
done
median_ms=$(sort -n "$dir/times" | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1000 }')
echo "talven snapshot, observation screen for 2003-01-01 00:00 UT to PNG: median $median_ms ms of $runs runs (limit $limit_ms ms)"
if echo "$median_ms $limit_ms" | awk '{ exit !($1 > $2) }'; then
  echo "snapshot: slower than $limit_ms ms" >&2
  exit 1
fi
