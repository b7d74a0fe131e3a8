#!/usr/bin/env bash
# run.sh: a photo-like picture made here, converted for both screens, loaded and shown in the game;
# what the game shows must be the converted file exactly and close in colour to the photo.
#   run.sh PHOTO_CHECK CONVERTER GAME WORK_DIR [TALL_SUNSET_LIMIT]
# The sunset's gradient must come out dithered on the 350-line screen, and on the 480-line one
# too when TALL_SUNSET_LIMIT is given.
set -eu
check=$(realpath "$1") converter=$(realpath "$2") game=$(realpath "$3") work=$(realpath -m "$4") tall_limit=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$work${tall_limit:+-gradient}
rm -rf "$work"
mkdir -p "$work/run" "$work/shots"
cd "$work"
"$check" scene photo.png
# The converter's line ends "mean colour error E per pixel, S seen, T s": E is what the game
# must show.
reported() { sed -n 's/.*mean colour error \([0-9.]*\) per pixel.*/\1/p' <<<"$1"; }
out=$("$converter" photo.png run/PHOTO.PCX); echo "$out"
photo_error=$(reported "$out")
out=$("$converter" --tall photo.png run/TALL.PCX); echo "$out"
tall_error=$(reported "$out")
status=0
(cd run && "$game" --headless --script "$here/script.txt" --capture "$work/shots" /N) || status=$?
if [ "$status" != 0 ]; then echo "FAIL the game ended with exit code $status"; exit 1; fi
for s in photo tall; do [ -f "shots/$s.png" ] || { echo "FAIL no screenshot $s.png"; exit 1; }; done
fail=0
"$check" check photo.png run/PHOTO.PCX shots/photo.png 350 "$photo_error" 6 || fail=1
"$check" check photo.png run/TALL.PCX shots/tall.png 480 "$tall_error" $tall_limit || fail=1
exit $fail
