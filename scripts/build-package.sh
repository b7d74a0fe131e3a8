#!/usr/bin/env bash
# build-package.sh: builds the Debian package jigsaw16_<version>_<arch>.deb with CPack.
# Usage: scripts/build-package.sh [build-dir]   (default: build-package/ in the source tree)
# Installs what the build needs when it is missing (as scripts/setup.sh does), builds with
# Debian's hardening flags, and prints the package's path last.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build-package"}

JIGSAW_EXTRA_PACKAGES="${JIGSAW_EXTRA_PACKAGES:-} dpkg-dev file" JIGSAW_TARGETS=none \
  "$top/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DJIGSAW_INSTALL_GAMESDIR=games \
  -DJIGSAW_TESTS=OFF -DJIGSAW_BENCH=OFF >&2
# Debian's own compiler and linker flags (hardening), as dpkg-buildpackage would give them.
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
# Stripped as dh_strip does: no debugging symbols, and no .comment and .note sections either.
printf '#!/bin/sh\nexec strip --remove-section=.comment --remove-section=.note "$@"\n' >"$build/strip-for-package"
chmod +x "$build/strip-for-package"
cmake "$build" -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DCMAKE_STRIP="$build/strip-for-package" >&2
cmake --build "$build" -j"$(nproc)" >&2
(cd "$build" && cpack -G DEB >&2)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
echo "$build/jigsaw16_${version}_$(dpkg --print-architecture).deb"
