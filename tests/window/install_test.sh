#!/bin/sh
# cmake --install into a scratch prefix: the binary, the manual page, the
# menu entry whose launcher starts talven in the user's own directory with
# the sample configuration file, and the icon the entry names.
# Usage: install_test.sh BUILD_DIRECTORY SCRATCH_DIRECTORY
set -eu
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
prefix="$scratch/prefix with blank"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/talven share/man/man1/talven.1 share/applications/talven.desktop \
         share/icons/hicolor/scalable/apps/talven.svg share/talven/TALVEN1.CFG; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
"$prefix/bin/talven" --version | grep -q '^talven ' || fail "the installed binary does not run"
grep -q '^Icon=talven$' "$prefix/share/applications/talven.desktop" || fail "the menu entry names no icon"
launcher=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$prefix/share/applications/talven.desktop")
[ -x "$launcher" ] || fail "the menu entry's launcher \"$launcher\" is not executable"
# Without a display talven stops at once, after the launcher has prepared
# the user's directory.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$scratch/data" "$launcher" \
  2>"$scratch/launch.err" || status=$?
[ "$status" -eq 1 ] || fail "the launched talven ended with $status, expected 1 (no display)"
grep -q 'talven --headless' "$scratch/launch.err" || fail "the launched talven did not explain: $(cat "$scratch/launch.err")"
[ "$(head -n 1 "$scratch/data/talven/TALVEN1.CFG")" = "$(head -n 1 "$prefix/share/talven/TALVEN1.CFG")" ] ||
  fail "the launcher did not give the user the sample configuration file"
# A file the user saved is never replaced.
printf 'Mine\r\n-5 \r\n' >"$scratch/data/talven/TALVEN1.CFG"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$scratch/data" "$launcher" 2>/dev/null || true
[ "$(head -n 1 "$scratch/data/talven/TALVEN1.CFG")" = "$(printf 'Mine\r')" ] || fail "the launcher replaced the user's file"

# The first start's file holds the computer's own offset at that moment, as
# the prompt offers it: the hours added to local time to get UT, from the
# zone's rules (Python's zoneinfo, for the named zones).
writer="$prefix/libexec/talven/talven-sample-config"
[ -x "$writer" ] || fail "the launcher's sample writer was not installed"
true_offset() {
  /usr/bin/python3 -c 'import sys, datetime, zoneinfo
hours = -datetime.datetime.now(zoneinfo.ZoneInfo(sys.argv[1])).utcoffset().total_seconds() / 3600
print(("-" if hours < 0 else " ") + ("%g" % abs(hours)) + " ")' "$1"
}
# A zone with summer time all year stands in for New York in July.
for zone in America/New_York Asia/Kolkata Asia/Kathmandu UTC "EST5EDT,J1/0,J365/25"; do
  case $zone in
    EST5EDT*) expected=" 4 " ;;
    *) expected=$(true_offset "$zone") ;;
  esac
  rm -rf "$scratch/zone"
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TZ="$zone" XDG_DATA_HOME="$scratch/zone" "$launcher" 2>/dev/null || true
  [ "$(sed -n 2p "$scratch/zone/talven/TALVEN1.CFG")" = "$(printf '%s\r' "$expected")" ] ||
    fail "under TZ=$zone the launcher's first file holds \"$(sed -n 2p "$scratch/zone/talven/TALVEN1.CFG")\", not \"$expected\""
  # make run's first start goes through the same writer.
  rm -f "$scratch/run.CFG"
  TZ="$zone" sh "$(dirname "$0")/../../share/talven-sample-config.sh" "$prefix/share/talven/TALVEN1.CFG" "$scratch/run.CFG"
  cmp -s "$scratch/run.CFG" "$scratch/zone/talven/TALVEN1.CFG" || fail "make run's first file differs from the launcher's under TZ=$zone"
done

# A disk that takes no more bytes (a file size limit of 0 here) leaves no
# file, and no empty one that every later start would stop at; an empty one
# an earlier start left is replaced.
rm -rf "$scratch/full"
(ulimit -f 0; env -u DISPLAY XDG_DATA_HOME="$scratch/full" "$launcher" 2>/dev/null) && fail "the launcher went on with a full disk"
[ ! -e "$scratch/full/talven/TALVEN1.CFG" ] || fail "a full disk left a TALVEN1.CFG"
[ -z "$(ls "$scratch/full/talven")" ] || fail "a full disk left $(ls "$scratch/full/talven")"
: >"$scratch/full/talven/TALVEN1.CFG"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$scratch/full" "$launcher" 2>/dev/null || true
[ -s "$scratch/full/talven/TALVEN1.CFG" ] || fail "the empty TALVEN1.CFG of an earlier start was kept"

# HOME unset: one line, and nothing written under /; a relative
# XDG_DATA_HOME is ignored for HOME's own folder.
status=0
(cd "$scratch" && env -u HOME -u XDG_DATA_HOME "$launcher" 2>"$scratch/nohome.err") || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$scratch/nohome.err")" -eq 1 ] && grep -q 'HOME is not set' "$scratch/nohome.err" ||
  fail "with HOME unset the launcher ended with $status and said: $(cat "$scratch/nohome.err")"
rm -rf "$scratch/home" "$scratch/cwd"
mkdir -p "$scratch/home" "$scratch/cwd"
(cd "$scratch/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$scratch/home" XDG_DATA_HOME=relative/data \
  "$launcher" 2>/dev/null) || true
[ -s "$scratch/home/.local/share/talven/TALVEN1.CFG" ] && [ ! -e "$scratch/cwd/relative" ] ||
  fail "a relative XDG_DATA_HOME was not ignored"

# A start in a folder without the file, for the window or headless, names
# the installed sample and the menu entry.
mkdir -p "$scratch/empty"
for how in "" --headless; do
  (cd "$scratch/empty" && "$prefix/bin/talven" $how </dev/null 2>"$scratch/missing.err") && fail "talven $how started without TALVEN1.CFG"
  grep -qF "file not found" "$scratch/missing.err" && grep -qF "$prefix/share/talven/TALVEN1.CFG" "$scratch/missing.err" &&
    grep -q "desktop menu" "$scratch/missing.err" || fail "the missing file's message (talven $how): $(cat "$scratch/missing.err")"
done
echo "install test: passed"
