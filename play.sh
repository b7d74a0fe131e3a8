#!/usr/bin/env bash
# play.sh: set up, build and start the game (extra arguments go to the game).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
# Only what the game needs: the game (its data comes with it) and the converter; ./test.sh builds the rest.
JIGSAW_TARGETS="jigsaw16 jigsaw16-convert" "$top/scripts/setup.sh" "$top/build" >&2
exec "$top/scripts/play-in-pictures.sh" "$top/build" "$@"
