#!/bin/sh
# Fetches and unpacks the Debian source packages of ERFA and libnova into
# DIR (the page's build folder), for the precise model compiled to
# WebAssembly: Debian ships both as native libraries only. apt reads a
# private sources list and keeps its lists and cache under DIR, so the
# machine's own apt configuration and state are never changed; the deb-src
# entries are the machine's own deb entries of its Debian release, in
# whichever form they are written: the one-line sources.list and .list files
# the installer and debootstrap write, or the deb822 .sources files of
# container images. Prints the two source folders, erfa's first; does
# nothing more when they are already there.
# Usage: tools/fetch_web_sources.sh DIR [APT_ETC]
#        tools/fetch_web_sources.sh --entries APT_ETC OUT
# APT_ETC is the folder of sources.list and sources.list.d (/etc/apt unless
# given). --entries only writes the private lists into OUT:
# web-sources.list (one-line) and etc/web-sources.sources (deb822).
set -eu

# The release the entries are kept for: a third party's repository (a
# vendor's suite, a cdrom) has no Debian source packages, and apt's update
# fails on it.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# Writes OUT/web-sources.list and OUT/etc/web-sources.sources from the deb
# entries of APT_ETC; fails, saying so, when there is none.
write_entries() {
  etc="$1"
  out="$2"
  if [ -z "$codename" ]; then
    echo "fetch_web_sources: /etc/os-release names no release (VERSION_CODENAME); its suites are fetched from" >&2
    return 1
  fi
  mkdir -p "$out/etc"
  set --
  [ -f "$etc/sources.list" ] && set -- "$etc/sources.list"
  for f in "$etc"/sources.list.d/*.list; do [ -f "$f" ] && set -- "$@" "$f"; done
  : >"$out/web-sources.list"
  if [ $# -gt 0 ]; then
    # deb [options] URI SUITE COMPONENT...; a # starts a comment anywhere.
    awk -v codename="$codename" '
      { sub(/#.*/, "") }
      $1 != "deb" { next }
      {
        i = 2; options = ""
        if ($i ~ /^\[/) {
          while (i <= NF && $i !~ /\]$/) { options = options $i " "; i++ }
          options = options $i " "; i++
        }
        uri = $i; suite = $(i + 1)
        if (uri ~ /^cdrom:/ || (suite != codename && index(suite, codename "-") != 1)) next
        line = "deb-src " options uri
        for (j = i + 1; j <= NF; j++) line = line " " $j
        print line
      }' "$@" | awk '!seen[$0]++' >"$out/web-sources.list"
  fi

  set --
  for f in "$etc"/sources.list.d/*.sources; do [ -f "$f" ] && set -- "$@" "$f"; done
  rm -f "$out/etc/web-sources.sources"
  if [ $# -gt 0 ]; then
    # Stanzas of fields, a blank line between them; a line that starts with
    # a space continues its field (an embedded key). Field names are read in
    # any case. Each stanza with deb among its types is kept with its own
    # fields, its type deb-src, its suites those of the release.
    awk -v codename="$codename" '
      function flush(   n, i, k, s, kept, uris) {
        if (nfields > 0 && types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no") {
          n = split(suites, s, /[ \t]+/); kept = ""
          for (i = 1; i <= n; i++)
            if (s[i] == codename || index(s[i], codename "-") == 1) kept = kept " " s[i]
          n = split(urilist, s, /[ \t]+/); uris = ""
          for (i = 1; i <= n; i++) if (s[i] != "" && s[i] !~ /^cdrom:/) uris = uris " " s[i]
          if (kept != "" && uris != "") {
            if (stanzas++) print ""
            for (k = 1; k <= nfields; k++) {
              if (name[k] == "types") print "Types: deb-src"
              else if (name[k] == "suites") print "Suites:" kept
              else if (name[k] == "uris") print "URIs:" uris
              else printf "%s", text[k]
            }
          }
        }
        nfields = 0; types = ""; suites = ""; urilist = ""; enabled = ""
      }
      FNR == 1 { flush() }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      /^[ \t]/ { if (nfields > 0) text[nfields] = text[nfields] $0 "\n"; next }
      {
        colon = index($0, ":")
        if (colon == 0) next
        field = tolower(substr($0, 1, colon - 1)); value = substr($0, colon + 1)
        sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
        nfields++; name[nfields] = field; text[nfields] = $0 "\n"
        if (field == "types") types = value
        else if (field == "suites") suites = value
        else if (field == "uris") urilist = value
        else if (field == "enabled") enabled = tolower(value)
      }
      END { flush() }' "$@" >"$out/etc/web-sources.sources.new"
    if [ -s "$out/etc/web-sources.sources.new" ]; then
      mv "$out/etc/web-sources.sources.new" "$out/etc/web-sources.sources"
    else
      rm -f "$out/etc/web-sources.sources.new"
    fi
  fi

  if [ ! -s "$out/web-sources.list" ] && [ ! -f "$out/etc/web-sources.sources" ]; then
    echo "fetch_web_sources: no deb entry of Debian $codename in $etc/sources.list, $etc/sources.list.d/*.list or *.sources; they name the mirror to fetch from" >&2
    return 1
  fi
}

if [ "${1:-}" = "--entries" ]; then
  [ $# -eq 3 ] || { echo "usage: tools/fetch_web_sources.sh --entries APT_ETC OUT" >&2; exit 2; }
  write_entries "$2" "$3"
  exit 0
fi

mkdir -p "$1"
dir="$(cd "$1" && pwd)"
apt_etc="${2:-/etc/apt}"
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
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/sources"
write_entries "$apt_etc" "$apt_dir"
set -- -q -o "Dir::Etc::SourceList=$apt_dir/web-sources.list" -o "Dir::Etc::SourceParts=$apt_dir/etc" \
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
