#!/bin/sh
# Times `talven tonight` (a night's times, the Moon, the window and its
# events, as text), whole process, against a bare C program that prints one
# line, the two run in turn and the median of the pairs' ratios taken; fails
# above a ratio of 3.
set -eu
talven=$(realpath "${1:?usage: sh bench/tonight.sh PATH/TO/talven}")
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
c++ -std=c++20 -O2 "$here/process_probe.cpp" -o "$dir/process_probe"
printf '#include <stdio.h>\nint main(void) { puts("one line"); return 0; }\n' >"$dir/bare.c"
cc -O2 "$dir/bare.c" -o "$dir/bare"
set -- $("$dir/process_probe" paired 21 "$talven" tonight --site 48.2,16.4 --date 2027-01-15 --vs "$dir/bare")
echo "talven tonight --site 48.2,16.4 --date 2027-01-15, whole process: $1 ms, a bare C program $2 ms, ratio $3 (limit 3)"
if echo "$3" | awk '{ exit !($1 > 3) }'; then
  echo "tonight: $3 times a bare C program, over 3" >&2
  exit 1
fi
