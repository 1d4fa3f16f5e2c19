# Throwaway Debian 12 roots for the package's tests, sourced by them.
#
# The base root is a minimal Debian 12 (debootstrap --variant=minbase) made
# once and kept as a tarball in TALVEN_TEST_CACHE, made again when missing;
# each test unpacks its own copy. The packages apt fetches inside a root are
# kept in the cache too, so that a second run downloads nothing it had.
# A root is entered in a mount namespace of its own: /dev, /proc and the
# cache are mounted there only, and vanish with it, so removing a root can
# never reach the host's files through a mount.

TALVEN_TEST_CACHE=${TALVEN_TEST_CACHE:-/var/cache/talven-tests}
TALVEN_TEST_MIRROR=${TALVEN_TEST_MIRROR:-http://deb.debian.org/debian}
TALVEN_TEST_SECURITY=${TALVEN_TEST_SECURITY:-http://deb.debian.org/debian-security}

fail() {
  echo "$test_name: $*" >&2
  exit 1
}

# Prints the base root tarball's path, making it first when it is missing.
base_root() {
  tarball="$TALVEN_TEST_CACHE/bookworm-minbase.tar"
  mkdir -p "$TALVEN_TEST_CACHE/archives/partial"
  # One maker at a time; the others wait and take its tarball.
  (
    flock 9
    [ -f "$tarball" ] && exit 0
    echo "$test_name: making the base root (debootstrap, once)" >&2
    work=$(mktemp -d "$TALVEN_TEST_CACHE/base.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    debootstrap --variant=minbase bookworm "$work/root" "$TALVEN_TEST_MIRROR" >"$work/debootstrap.log" 2>&1 ||
      { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
    # The suites a Debian 12 machine has, and no services started while
    # packages are installed into the root.
    cat >"$work/root/etc/apt/sources.list" <<EOF
deb $TALVEN_TEST_MIRROR bookworm main
deb $TALVEN_TEST_MIRROR bookworm-updates main
deb $TALVEN_TEST_SECURITY bookworm-security main
EOF
    printf '#!/bin/sh\nexit 101\n' >"$work/root/usr/sbin/policy-rc.d"
    chmod 755 "$work/root/usr/sbin/policy-rc.d"
    rm -rf "$work/root/var/cache/apt/archives"/*.deb "$work/root/var/lib/apt/lists"/*
    tar -C "$work/root" -cf "$tarball.new" .
    mv "$tarball.new" "$tarball"
  ) 9>"$TALVEN_TEST_CACHE/base.lock" || fail "the base root could not be made"
  echo "$tarball"
}

# new_root DIR: a fresh copy of the base root in DIR.
new_root() {
  tarball=$(base_root) || exit 1
  rm -rf "$1"
  mkdir -p "$1"
  tar -C "$1" -xf "$tarball"
  cp /etc/resolv.conf "$1/etc/resolv.conf"
}

# in_root DIR COMMAND...: runs COMMAND as root inside the root DIR.
in_root() {
  root=$1
  shift
  unshare --mount --propagation private sh -c '
    root=$1 cache=$2
    shift 2
    mount --rbind /dev "$root/dev" &&
    mount -t proc proc "$root/proc" &&
    mount --bind "$cache/archives" "$root/var/cache/apt/archives" &&
    if [ -d /tmp/.X11-unix ]; then
      mkdir -p "$root/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    fi &&
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
  ' in_root "$root" "$TALVEN_TEST_CACHE" "$@"
}

# as_user DIR COMMAND: runs the shell command COMMAND as the user "observer"
# in their home folder inside the root DIR, the user made when missing.
as_user() {
  in_root "$1" sh -c 'id observer >/dev/null 2>&1 || useradd --create-home --shell /bin/bash observer' ||
    fail "no user could be made"
  in_root "$1" setpriv --reuid=observer --regid=observer --init-groups \
    env HOME=/home/observer USER=observer sh -c 'cd && eval "$1"' as_user "$2"
}
