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
cmp -s "$scratch/data/talven/TALVEN1.CFG" "$prefix/share/talven/TALVEN1.CFG" ||
  fail "the launcher did not give the user the sample configuration file"
# A file the user saved is never replaced.
printf 'Mine\r\n-5 \r\n' >"$scratch/data/talven/TALVEN1.CFG"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$scratch/data" "$launcher" 2>/dev/null || true
[ "$(head -n 1 "$scratch/data/talven/TALVEN1.CFG")" = "$(printf 'Mine\r')" ] || fail "the launcher replaced the user's file"
echo "install test: passed"
