#!/usr/bin/env bash
# build-package.sh: builds the Debian source package and the binary package from debian/, as a
# distribution does (dpkg-buildpackage -us -uc), in a copy of the source tree.
# Usage: scripts/build-package.sh [--install] [build-dir]   (default: build-package/ in the tree)
# Installs what debian/control asks for when it is missing, and prints the .deb's path last;
# --install then installs the package too. Runs as root or as a user with sudo.
# Environment: DEB_BUILD_OPTIONS as dpkg-buildpackage takes it ("nocheck" skips the tests;
# parallel=N defaults to 6).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
install=
[ "${1:-}" = --install ] && { install=1; shift; }
build=${1:-"$top/build-package"}
build=$(mkdir -p "$build" && cd "$build" && pwd)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=6}
profiles=()
case " $DEB_BUILD_OPTIONS " in *" nocheck "*) profiles=(-Pnocheck) ;; esac

# The tools of a package build first (one apt-get update at most), then whatever debian/control
# names that is missing.
updated=
apt_install() {
  [ -n "$updated" ] || { echo "build-package: installing what the build needs" >&2; as_root apt-get update >&2; }
  updated=1
  DEBIAN_FRONTEND=noninteractive as_root apt-get "$@" >&2
}
. "$top/scripts/packages.sh"
mapfile -t tools < <(missing_packages dpkg-dev debhelper build-essential)
[ ${#tools[@]} -eq 0 ] || apt_install install -y --no-install-recommends "${tools[@]}"

# dpkg-buildpackage writes beside the source folder: the copy keeps that inside the build folder.
# Only what the source tree holds goes in (in a checkout: its files, not the builds in it).
name=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
src=$build/$name-$version
rm -rf "$src"
"$top/scripts/copy-source.sh" "$src"
# Every file of the copy carries the changelog's date: what the package holds then does not
# depend on when the tree was checked out (dpkg-deb clamps anything newer to that date).
sde=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
find "$src" -exec touch -h -d "@$sde" {} +

(cd "$src" && dpkg-checkbuilddeps "${profiles[@]}" 2>/dev/null) ||
  apt_install build-dep -y --no-install-recommends "${profiles[@]}" "$src"

# The build's long output goes to a log; a failure shows its end.
log=$build/dpkg-buildpackage.log
echo "build-package: dpkg-buildpackage -us -uc ${profiles[*]} in $src (log: $log)" >&2
(cd "$src" && dpkg-buildpackage -us -uc "${profiles[@]}" >"$log" 2>&1) ||
  { tail -n 40 "$log" >&2; echo "build-package: dpkg-buildpackage failed (log: $log)" >&2; exit 1; }
grep -E '^[0-9]+% tests passed|^dpkg-deb: building' "$log" | sed 's/^/build-package: /' >&2 || true
deb=$build/${name}_${version}_$(dpkg --print-architecture).deb
[ -z "$install" ] || as_root apt-get install "$deb" >&2
echo "$deb"
