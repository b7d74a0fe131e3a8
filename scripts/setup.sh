#!/usr/bin/env bash
# setup.sh: installs what the build needs (Debian 12), then configures and builds.
# Usage: scripts/setup.sh [build-dir] [extra cmake options...]
# Environment: JIGSAW_TARGETS builds only those targets ("none": configure only);
# JIGSAW_EXTRA_PACKAGES adds Debian packages to install.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
shift || true
. "$top/scripts/packages.sh"

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libstb-dev
          libgtest-dev libgmock-dev libbenchmark-dev netpbm)
if [ -n "${JIGSAW_EXTRA_PACKAGES:-}" ]; then
  read -r -a extra <<<"$JIGSAW_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi
install_missing "${packages[@]}"

cmake -S "$top" -B "$build" -G Ninja "$@"
targets=()
if [ -n "${JIGSAW_TARGETS:-}" ]; then
  [ "$JIGSAW_TARGETS" = none ] && exit 0
  read -r -a names <<<"$JIGSAW_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
