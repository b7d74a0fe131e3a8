#!/usr/bin/env bash
# play.sh: set up, build and start the game (extra arguments go to the game).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh" "$top/build" >&2
exec "$top/scripts/play-in-pictures.sh" "$top/build" "$@"
