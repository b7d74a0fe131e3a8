#!/usr/bin/env bash
# play-in-pictures.sh: starts the built game through the launcher, in a folder holding copies of
# the sample pictures (each given once, so pictures the player removed stay removed). Photos put
# in the folder (PNG, JPEG, BMP, GIF) are made into pictures first, once each.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd); shift  # absolute: the game runs in the folder
# The launcher fills the folder with the samples and converts its photos; run from the source
# tree it takes the samples from pictures/, and the game and the converter from the PATH.
PATH="$build:$build/tools:$PATH" exec "$top/packaging/jigsaw16-launch" "$@"
