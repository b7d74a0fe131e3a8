#!/usr/bin/env bash
# clean-room-build.sh: builds the source package in a fresh Debian 12 chroot that holds only the
# build-essential set and what debian/control's Build-Depends names, as a plain user, tests and
# all: the proof that Build-Depends is complete; then autopkgtest's own runner runs the
# package's autopkgtest in that chroot. Prints how long each step took.
# Usage (as root, needs debootstrap and autopkgtest): scripts/clean-room-build.sh [work-dir]
#   (default: build-cleanroom/ in the source tree; the chroot is made anew each time)
# The archive is the one this machine's apt already uses; MIRROR= picks another.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-"$top/build-cleanroom"}
fail() { echo "clean-room-build: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap and chroot)"
command -v debootstrap >/dev/null || fail "needs debootstrap (apt-get install debootstrap)"

# The first Debian archive in apt's own configuration (deb822 .sources or one-line lists).
mirror=${MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }')
fi
if [ -z "$mirror" ]; then
  mirror=$(grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
    awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\// && $i !~ /security/) { print $i; exit } }' | head -n1)
fi
[ -n "$mirror" ] || fail "no Debian archive in apt's sources; set MIRROR"

stamp() { date +%s; }
took() { echo "clean-room-build: $1: $(( $(stamp) - $2 )) s"; }
root=$work/chroot
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
}
trap cleanup EXIT

# The source package, built from this tree without its tests (the chroot runs them).
t=$(stamp)
DEB_BUILD_OPTIONS="nocheck parallel=6" "$top/scripts/build-package.sh" "$work/source" >/dev/null
dsc=$(ls "$work"/source/*.dsc)
took "source package" "$t"

# A run that was killed may have left its /proc mounted in the old chroot: never delete through it.
if [ -d "$root" ]; then
  { findmnt -rn -o TARGET | grep -F "$root/" || true; } | sort -r | while read -r m; do umount -l "$m"; done
  ! findmnt -rn -o TARGET | grep -qF "$root/" || fail "something is still mounted in $root"
fi
rm -rf "$root"
mkdir -p "$root"
t=$(stamp)
debootstrap --variant=buildd bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
took "debootstrap (bookworm, buildd variant)" "$t"
echo "clean-room-build: fresh chroot: $(du -smx "$root" | cut -f1) MB, $(chroot "$root" dpkg-query -W | wc -l) packages"

cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
chroot "$root" useradd --create-home builder
mkdir -p "$root/home/builder/src"
cp "$dsc" "$work"/source/*.tar.* "$root/home/builder/src/"
chroot "$root" chown -R builder:builder /home/builder/src

t=$(stamp)
chroot "$root" env DEBIAN_FRONTEND=noninteractive sh -c \
  "apt-get update -q && apt-get build-dep -y -q --no-install-recommends /home/builder/src/$(basename "$dsc")" \
  >"$work/build-deps.log" 2>&1 || { tail -n 20 "$work/build-deps.log" >&2; fail "installing Build-Depends failed"; }
took "Build-Depends installed" "$t"
echo "clean-room-build: with Build-Depends: $(du -smx "$root" | cut -f1) MB, $(chroot "$root" dpkg-query -W | wc -l) packages"

t=$(stamp)
chroot --userspec=builder:builder "$root" env -i HOME=/home/builder PATH=/usr/bin:/bin \
  DEB_BUILD_OPTIONS=parallel=6 sh -c \
  "cd /home/builder/src && dpkg-source -x *.dsc build >/dev/null && cd build && dpkg-buildpackage -us -uc" \
  >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; fail "the build failed in the chroot"; }
took "dpkg-buildpackage -us -uc as a plain user, tests included" "$t"
grep -E '^[0-9]+% tests passed' "$work/build.log" | sed 's/^/clean-room-build: /' || true
for deb in "$root"/home/builder/src/*.deb; do
  echo "clean-room-build: built $(basename "$deb"), $(stat -c %s "$deb") bytes, sha256 $(sha256sum "$deb" | cut -c1-16)"
done
cp "$root"/home/builder/src/*.deb "$work/"

# The autopkgtest by autopkgtest itself, in the same chroot, on the package built there.
if command -v autopkgtest >/dev/null; then
  t=$(stamp)
  autopkgtest "$work"/jigsaw16_*_"$(dpkg --print-architecture)".deb "$dsc" -- chroot "$root" \
    >"$work/autopkgtest.log" 2>&1 || { tail -n 30 "$work/autopkgtest.log" >&2; fail "the autopkgtest failed"; }
  took "autopkgtest (chroot back end)" "$t"
  sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log" | grep -E ' (PASS|FAIL|SKIP)' | sed 's/^/clean-room-build: autopkgtest: /'
else
  echo "clean-room-build: autopkgtest not installed; its test not run"
fi
echo "clean-room-build: ok"
