#!/usr/bin/env bash
# play-in-pictures.sh: starts the built game in a folder holding copies of the sample pictures
# (made and filled on the first start only, so pictures the player removed stay removed).
# Photos put in the folder (PNG, JPEG, BMP, GIF) are made into pictures first, once each.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd); shift  # absolute: the game runs in the folder
folder=${JIGSAW16_FOLDER:-"${XDG_DATA_HOME:-$HOME/.local/share}/jigsaw16/pictures"}
if [ ! -d "$folder" ]; then
  mkdir -p "$folder"
  cp "$top"/pictures/*.PCX "$folder/"
fi
# A photo that cannot be converted is reported and left out; the game starts all the same.
if [ -x "$build/tools/jigsaw16-convert" ]; then
  "$build/tools/jigsaw16-convert" --batch "$folder" || true
fi
cd "$folder"
exec "$build/jigsaw16" "$@"
