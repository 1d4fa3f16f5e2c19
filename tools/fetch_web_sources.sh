#!/bin/sh
# Fetches and unpacks the Debian source packages of ERFA and libnova into
# DIR (the page's build folder), for the precise model compiled to
# WebAssembly: Debian ships both as native libraries only. apt reads a
# private sources list and keeps its lists and cache under DIR, so the
# machine's own apt configuration and state are never changed; the deb-src
# entries are the machine's own deb entries. Prints the two source folders,
# erfa's first; does nothing more when they are already there.
# Usage: tools/fetch_web_sources.sh DIR [DEBIAN_SOURCES]
set -eu
mkdir -p "$1"
dir="$(cd "$1" && pwd)"
machine_sources="${2:-/etc/apt/sources.list.d/debian.sources}"
packages="erfa libnova"

found() {
  for p in $packages; do
    d=$(find "$dir/sources" -mindepth 1 -maxdepth 1 -type d -name "$p-*" 2>/dev/null | sort | tail -n 1)
    [ -n "$d" ] || return 1
    echo "$d"
  done
}

if [ -f "$dir/sources/.unpacked" ] && found >/dev/null; then
  found
  exit 0
fi

apt_dir="$dir/apt"
rm -rf "$apt_dir" "$dir/sources"
mkdir -p "$apt_dir/etc" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/sources"
if [ ! -r "$machine_sources" ]; then
  echo "fetch_web_sources: $machine_sources not readable; it names the Debian mirror to fetch from" >&2
  exit 1
fi
: >"$apt_dir/empty.list"
sed 's/^Types:.*$/Types: deb-src/' "$machine_sources" >"$apt_dir/etc/web-sources.sources"
set -- -q -o "Dir::Etc::SourceList=$apt_dir/empty.list" -o "Dir::Etc::SourceParts=$apt_dir/etc" \
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" \
  -o Debug::NoLocking=1 -o APT::Sandbox::User=root
apt-get "$@" update >"$apt_dir/update.log" 2>&1 || {
  cat "$apt_dir/update.log" >&2
  echo "fetch_web_sources: apt-get update of the private deb-src list failed" >&2
  exit 1
}
# apt-get source unpacks with dpkg-source (Debian's patches applied).
(cd "$dir/sources" && apt-get "$@" source $packages) >"$apt_dir/source.log" 2>&1 || {
  cat "$apt_dir/source.log" >&2
  echo "fetch_web_sources: apt-get source $packages failed" >&2
  exit 1
}
found >/dev/null || { echo "fetch_web_sources: no source folder for one of: $packages" >&2; exit 1; }
touch "$dir/sources/.unpacked"
found
