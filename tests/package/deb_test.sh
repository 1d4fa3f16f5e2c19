#!/bin/sh
# The Debian package: lintian and appstreamcli on it, then installed with
# apt-get into a throwaway minimal Debian 12 root, used there by a user
# without the build tools (the commands, the launcher, the completion), and
# purged, after which none of its files may be left.
# Usage: deb_test.sh PACKAGE.deb SCRATCH_DIRECTORY
set -eu
test_name="package test"
. "$(dirname "$0")/root.sh"
deb=$1
scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$deb" ] || fail "no package $deb"
if [ "$(id -u)" -ne 0 ]; then
  exec sudo TALVEN_TEST_CACHE="$TALVEN_TEST_CACHE" sh "$0" "$@"
fi
unset DISPLAY WAYLAND_DISPLAY
started=$(date +%s)
step() { echo "$test_name: $* ($(($(date +%s) - started)) s)"; }

# lintian: no error and no warning that is not overridden (with its reason)
# in debian/talven.lintian-overrides.
lintian --fail-on error,warning --info "$deb" || fail "lintian found errors or warnings"
rm -rf "$scratch"
mkdir -p "$scratch"
dpkg-deb -x "$deb" "$scratch/contents"
appstreamcli validate --no-net "$scratch"/contents/usr/share/metainfo/*.metainfo.xml ||
  fail "the software centre's entry is not valid"
(cd "$scratch/contents/usr/share/doc/talven" && /usr/bin/python3 "$here/../docs/check_links.py" README.md docs) ||
  fail "the installed documentation has broken links"
step "lintian, appstreamcli and the installed documentation's links passed"

root="$scratch/root"
new_root "$root"
cp "$deb" "$root/tmp/"
in_root "$root" apt-get update -qq || fail "apt-get update failed in the root"
in_root "$root" apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$scratch/install.log" 2>&1 ||
  { tail -n 20 "$scratch/install.log" >&2; fail "apt-get install of the package failed"; }
# The cache keeps only the versions apt can still fetch.
in_root "$root" apt-get autoclean -qq >/dev/null 2>&1 || true
step "installed into a fresh Debian 12 root"

for tool in cc c++ gcc g++ cmake make pkg-config; do
  ! in_root "$root" sh -c "command -v $tool" >/dev/null || fail "the root has the build tool $tool"
done

# Where Debian looks for each part.
for f in /usr/bin/talven /usr/share/man/man1/talven.1.gz /usr/share/applications/talven.desktop \
         /usr/share/icons/hicolor/scalable/apps/talven.svg /usr/share/bash-completion/completions/talven \
         /usr/share/metainfo/io.github.talven.talven.metainfo.xml /usr/share/talven/TALVEN1.CFG \
         /usr/share/talven/web/index.html /usr/share/talven/web/talven.webmanifest \
         /usr/share/talven/web/talven-offline.js /usr/share/doc/talven/copyright; do
  [ -f "$root$f" ] || fail "$f is not installed"
done
gzip -t "$root/usr/share/man/man1/talven.1.gz" || fail "the manual page is not a gzip file"
grep -q '^Icon=talven$' "$root/usr/share/applications/talven.desktop" || fail "the menu entry names another icon"
launcher=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$root/usr/share/applications/talven.desktop")
[ -x "$root$launcher" ] || fail "the menu entry's launcher \"$launcher\" is not in the package"
grep -q 'WebAssembly' "$root/usr/share/talven/web/index.html" || fail "the web page holds no program"

version=$(dpkg-deb -f "$deb" Version)
out=$(as_user "$root" 'talven --version') || fail "talven --version failed"
[ "$out" = "talven $version" ] || fail "talven --version says \"$out\", the package is $version"

# The commands, each with a line only a working program prints; the moments
# and values are those the README shows.
as_user "$root" 'talven snapshot --ut "2003-01-01 00:00" --offset 0 -o shot.png --text shot.txt' ||
  fail "talven snapshot failed"
od -A n -t x1 -j 16 -N 8 "$root/home/observer/shot.png" | grep -q '00 00 02 80 00 00 01 e0' ||
  fail "the snapshot is not a 640 x 480 PNG"
grep -q '^UT:  0: 0: 0   1/ 1/2003 ' "$root/home/observer/shot.txt" || fail "the snapshot's text names another moment"
as_user "$root" 'talven table --ut "2003-01-01 00:00" --offset 0' | grep -q 'Julian Date :  2452640.500' ||
  fail "talven table printed another page"
as_user "$root" 'talven events --from "2027-01-01 00:00" --to "2027-01-02 00:00" --site 48.2,16.4 --visible' |
  grep -q '^2027-01-01 18:57  Mimas      transit-start         yes         34.9    -36.5$' ||
  fail "talven events did not list Mimas's transit of 2027-01-01"
as_user "$root" 'talven chart --month 2027-01 -o chart.pdf && talven chart --month 2027-01 -o chart.png' ||
  fail "talven chart failed"
[ "$(head -c 5 "$root/home/observer/chart.pdf")" = "%PDF-" ] || fail "the PDF chart is no PDF"
od -A n -t x1 -j 16 -N 8 "$root/home/observer/chart.png" | grep -q '00 00 03 1a 00 00 04 63' ||
  fail "the PNG chart is not an A4 page of 794 x 1123"

# Started by hand in a folder without the file, talven names the sample and
# the menu entry.
as_user "$root" talven 2>"$scratch/missing.err" && fail "talven started without TALVEN1.CFG"
grep -q '/usr/share/talven/TALVEN1.CFG there, or start talven from the desktop menu' "$scratch/missing.err" ||
  fail "the missing file's message: $(cat "$scratch/missing.err")"
# The menu entry's launcher runs talven in the user's own folder, which gets
# the sample configuration file with the offset of the user's zone; without
# a display talven says so and ends.
status=0
as_user "$root" "TZ=Asia/Kolkata $launcher" 2>"$scratch/launch.err" || status=$?
[ "$status" -eq 1 ] || fail "the launched talven ended with $status, expected 1 (no display)"
grep -q 'talven --headless' "$scratch/launch.err" || fail "the launched talven did not explain: $(cat "$scratch/launch.err")"
[ "$(printf '%s\n' "$(head -n 1 "$root/usr/share/talven/TALVEN1.CFG")" "$(printf -- '-5.5 \r')")" = \
  "$(cat "$root/home/observer/.local/share/talven/TALVEN1.CFG")" ] ||
  fail "the launcher did not give the user the sample configuration file with Kolkata's offset"

cp "$here/completion_test.sh" "$root/tmp/"
as_user "$root" 'bash /tmp/completion_test.sh /usr/share/bash-completion/completions/talven' ||
  fail "the completion does not match the program"
step "the commands, the launcher and the completion work for a user"

# Purged, the package leaves nothing: every file it had is gone, and every
# folder it had that is still there belongs to another package.
in_root "$root" dpkg-query -L talven >"$scratch/files"
in_root "$root" apt-get purge -y -qq talven >"$scratch/purge.log" 2>&1 || fail "apt-get purge failed"
! in_root "$root" dpkg-query -W -f='${Status}\n' talven 2>/dev/null | grep -q . ||
  fail "dpkg still knows the package after the purge"
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  if [ -d "$root$path" ] && [ ! -L "$root$path" ]; then
    in_root "$root" dpkg-query -S "$path" >/dev/null 2>&1 || fail "the folder $path is left after the purge"
  elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
    fail "$path is left after the purge"
  fi
done <"$scratch/files"
rm -rf "$root"
step "purged, nothing left"
echo "$test_name: passed in $(($(date +%s) - started)) s"
