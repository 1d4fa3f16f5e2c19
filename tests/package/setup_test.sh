#!/bin/sh
# `make run` as the README gives it, on a fresh minimal Debian 12 root that
# has only make and git: it must install the first group of packages.txt and
# nothing of the others, build talven and open its window, here on an Xvfb
# display of the host whose framebuffer the test reads. Prints what apt would
# download for the first group alone and for the groups that `make run` used
# to install (all but the package's), as measured in that root.
# Usage: setup_test.sh SCRATCH_DIRECTORY
set -eu
test_name="set-up test"
. "$(dirname "$0")/root.sh"
if [ "$(id -u)" -ne 0 ]; then
  exec sudo TALVEN_TEST_CACHE="$TALVEN_TEST_CACHE" sh "$0" "$@"
fi
mkdir -p "$1"
scratch=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
started=$(date +%s)
step() { echo "$test_name: $* ($(($(date +%s) - started)) s)"; }

root="$scratch/root"
new_root "$root"
in_root "$root" apt-get update -qq || fail "apt-get update failed in the root"
in_root "$root" apt-get install -y -qq --no-install-recommends make git >"$scratch/tools.log" 2>&1 ||
  { tail -n 20 "$scratch/tools.log" >&2; fail "make and git could not be installed"; }
(cd "$source_dir" && sh tools/copy-tree "$root/root/talven")
step "a fresh Debian 12 root with make and git"

# What apt would fetch, from its own summary ("Need to get 0 B/312 MB of
# archives." once some are in the cache: the total is after the slash).
download() {
  in_root "$root" apt-get install --no-install-recommends --assume-no "$@" 2>/dev/null |
    sed -n 's|^Need to get \(.*/\)\{0,1\}\([0-9.,]* [kMG]*B\) of archives.*|\2|p'
  true
}
run_group=$(sh "$source_dir/tools/install-deps" --list run)
others=$(sh "$source_dir/tools/install-deps" --list test web)
echo "$test_name: download for make run now: $(download $run_group);" \
  "for the list make run installed before (all but the package's group): $(download $run_group $others)"

# The display: Xvfb chooses a free number, and writes its screen to a file.
mkdir -p "$scratch/framebuffer"
Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir "$scratch/framebuffer" -nolisten tcp -br \
  3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
make_pid=""
cleanup() {
  [ -z "$make_pid" ] || kill -TERM -- "-$make_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
DISPLAY=:$(cat "$scratch/display")
export DISPLAY

# Lit pixels on the display: the window has opened and drawn.
lit_pixels() {
  /usr/bin/python3 - "$scratch/framebuffer/Xvfb_screen0" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
header_size = struct.unpack('>I', data[:4])[0]
colours = struct.unpack('>I', data[76:80])[0]
pixels = data[header_size + 12 * colours:]
print(sum(1 for i in range(0, len(pixels), 4) if pixels[i:i + 3] != b'\0\0\0'))
EOF
}

in_root "$root" apt-mark showmanual >"$scratch/manual-before"
# In a session of its own, so that all of it can be ended should the test fail.
setsid sh -c '. "$1"; in_root "$2" sh -c "cd /root/talven && exec make run JOBS=2"' make-run \
  "$source_dir/tests/package/root.sh" "$root" >"$scratch/make-run.log" 2>&1 &
make_pid=$!
window=false
for _ in $(seq 900); do
  if ! kill -0 "$make_pid" 2>/dev/null; then
    tail -n 30 "$scratch/make-run.log" >&2
    fail "make run ended before a window opened"
  fi
  if [ "$(lit_pixels)" -gt 1000 ]; then window=true; break; fi
  sleep 2
done
$window || fail "no window opened within 30 minutes"
cp "$scratch/framebuffer/Xvfb_screen0" "$scratch/window.xwd"
step "make run opened the window"

# What make run asked apt for is the first group alone; the rest came as
# their dependencies.
in_root "$root" apt-mark showmanual >"$scratch/manual-after"
for p in $(comm -13 "$scratch/manual-before" "$scratch/manual-after"); do
  case " $(echo $run_group) " in *" ${p%:*} "*) ;; *) fail "make run installed $p, which is not in the first group" ;; esac
done

# talven ends on SIGTERM as on "x", and make run with it, successfully.
talven=""
for exe in /proc/[0-9]*/exe; do
  [ "$(readlink "$exe" 2>/dev/null)" = "$root/root/talven/build/talven" ] && talven=${exe%/exe} && talven=${talven#/proc/}
done
[ -n "$talven" ] || fail "no talven process runs from the root's build"
kill -TERM "$talven"
status=0
wait "$make_pid" || status=$?
make_pid=""
[ "$status" -eq 0 ] || { tail -n 20 "$scratch/make-run.log" >&2; fail "make run ended with $status after SIGTERM"; }
[ -f "$root/root/talven/run/TALVEN1.CFG" ] || fail "make run gave the run folder no configuration file"
rm -rf "$root"
echo "$test_name: passed in $(($(date +%s) - started)) s"
