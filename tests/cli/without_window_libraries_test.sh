#!/bin/sh
# The commands neither link nor load SDL2 or cairo: the binary names neither
# (ldd), and with SDL2's library hidden in a private mount namespace the
# commands and the headless session run as before, while asking for a window
# gives one line and exit 1.
# Usage: sh without_window_libraries_test.sh TALVEN SOURCE_DIR SCRATCH_DIR
set -eu
talven=$1 source=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
cp "$source/TALVEN1.CFG" .

if ldd "$talven" | grep -E 'libSDL2|libcairo'; then
  echo "FAIL: talven is linked with SDL2 or cairo" >&2
  exit 1
fi

sdl=$(ldconfig -p | awk '/libSDL2-2\.0\.so\.0 .*x86-64|libSDL2-2\.0\.so\.0 / { print $NF; exit }')
if [ -z "$sdl" ] || ! unshare -m true 2>/dev/null; then
  echo "SKIP: no SDL2 to hide, or no private mount namespace here" >&2
  exit 77
fi

"$talven" ephemeris --model precise --ut "2027-03-01 00:00" --format json >with.json
printf "keys x\\n" | "$talven" --headless --clock "03-01-2027 21:00:00" >with-headless.txt
# Inside the namespace the library is an empty file: the loader cannot use it.
unshare -m sh -c '
  set -eu
  mount --bind /dev/null "$1"
  "$2" ephemeris --model precise --ut "2027-03-01 00:00" --format json >without.json
  printf "keys x\\n" | "$2" --headless --clock "03-01-2027 21:00:00" >without-headless.txt
  set +e
  DISPLAY=:99 "$2" --clock "03-01-2027 21:00:00" >window.out 2>window.err
  echo $? >window.code
' hide "$(realpath "$sdl")" "$talven"

cmp with.json without.json
cmp with-headless.txt without-headless.txt
[ "$(cat window.code)" = 1 ] || { echo "FAIL: a window without SDL2 exited $(cat window.code)" >&2; exit 1; }
[ "$(wc -l <window.err)" = 1 ] || { echo "FAIL: a window without SDL2 said:" >&2; cat window.err >&2; exit 1; }
grep -q 'libSDL2-2.0.so.0' window.err || { echo "FAIL: the line does not name SDL2:" >&2; cat window.err >&2; exit 1; }
[ ! -s window.out ] || { echo "FAIL: a window without SDL2 printed on standard output" >&2; exit 1; }
echo "1 passed, 0 failed"
