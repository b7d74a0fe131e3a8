#!/usr/bin/env bash
# setup.sh: installs what the build needs (Debian 12), then configures and builds.
# Usage: scripts/setup.sh [build-dir] [extra cmake options...]
# Environment: JIGSAW_TARGETS builds only those targets ("none": configure only);
# JIGSAW_EXTRA_PACKAGES adds Debian packages to install.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
shift || true

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libstb-dev
          libgtest-dev libgmock-dev libbenchmark-dev netpbm)
if [ -n "${JIGSAW_EXTRA_PACKAGES:-}" ]; then
  read -r -a extra <<<"$JIGSAW_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
  else
    sudo=
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$top" -B "$build" -G Ninja "$@"
targets=()
if [ -n "${JIGSAW_TARGETS:-}" ]; then
  [ "$JIGSAW_TARGETS" = none ] && exit 0
  read -r -a names <<<"$JIGSAW_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
