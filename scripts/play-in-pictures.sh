#!/usr/bin/env bash
# play-in-pictures.sh: starts the built game in a folder holding copies of the sample pictures
# (made and filled on the first start only, so pictures the player removed stay removed).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1; shift
folder=${JIGSAW16_FOLDER:-"${XDG_DATA_HOME:-$HOME/.local/share}/jigsaw16/pictures"}
if [ ! -d "$folder" ]; then
  mkdir -p "$folder"
  cp "$top"/pictures/*.PCX "$folder/"
fi
cd "$folder"
exec "$build/jigsaw16" "$@"
