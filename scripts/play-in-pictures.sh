#!/usr/bin/env bash
# play-in-pictures.sh: starts the built game in a folder holding copies of the sample pictures.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1; shift
folder=${JIGSAW16_FOLDER:-"${XDG_DATA_HOME:-$HOME/.local/share}/jigsaw16/pictures"}
mkdir -p "$folder"
for f in "$top"/pictures/*.PCX; do
  [ -e "$f" ] || continue
  [ -e "$folder/$(basename "$f")" ] || cp "$f" "$folder/"
done
cd "$folder"
exec "$build/jigsaw16" "$@"
