#!/usr/bin/env bash
# perf_game.sh: a whole Tiled game at level 5 played headless from a script: wall time and peak memory.
#
#   bench/perf_game.sh [PICTURE]        (default pictures/VALLEY.PCX: 350 lines, 224 pieces)
#
# The game is started at a fixed time of day, so its shuffle is the same on every run. A first
# run loads the picture at level 5 in Tiled mode and saves it; bench/perf_tiled_solution.py
# reads the arrangement from that .PZF and writes the exchange clicks that solve it. The timed
# runs then play the whole game as a player would: load, choose level and mode, every exchange
# until "The puzzle is complete!", quit and save. The save of the last run must be a solved
# puzzle, or the figure is refused. Prints, for RUNS (default 5) runs,
#   game: VALLEY.PCX level 5, 224 pieces, 183 exchanges: wall median 31 ms (min 29, max 35), peak RSS 10.5 MiB
#   peer: pcxtoppm VALLEY.PCX peak RSS 3.1 MiB (ratio 3.39)
# BUILD_DIR (default build) holds jigsaw16. Needs GNU time (/usr/bin/time), netpbm for the peer.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
picture="$(realpath "${1:-$here/pictures/VALLEY.PCX}")"
runs="${RUNS:-5}"
exe="$build/jigsaw16"
[ -x "$exe" ] || { echo "perf_game: no program at $exe (build it, or set BUILD_DIR)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "perf_game: GNU time is missing (apt-get install time)" >&2; exit 2; }

name="$(basename "$picture")"
base="${name%.*}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The picture's height, from the PCX header (window Xmin, Ymin, Xmax, Ymax at bytes 4..11).
lines="$(od -An -t u2 -j 4 -N 8 "$picture" | awk '{ print $4 - $2 + 1 }')"
case "$lines" in 350|480) ;; *) echo "perf_game: $name is $lines lines high; the game shows 350 or 480" >&2; exit 2 ;; esac

# Level 5 is the last of the selection window's entries; Tiled the first play mode.
opening=$'type l\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n'
run_game() {  # run_game SCRIPT FOLDER: one headless run at the fixed time, in FOLDER
  (cd "$2" && "$exe" --headless --time 10:00:00 --script "$1" --capture "$2/capture" /N >"$2/stdout.txt" 2>"$2/stderr.txt")
}

mkdir -p "$work/shuffle"
cp "$picture" "$work/shuffle/"
printf '%skey F10\ntype s\n' "$opening" >"$work/save.txt"
run_game "$work/save.txt" "$work/shuffle" || true  # the script ends with the game running
[ -f "$work/shuffle/$base.PZF" ] || { echo "perf_game: the shuffled puzzle was not saved" >&2; cat "$work/shuffle/stderr.txt" >&2; exit 1; }
"$here/bench/perf_tiled_solution.py" "$work/shuffle/$base.PZF" "$lines" >"$work/clicks.txt" 2>"$work/solution.txt"
exchanges="$(awk '{ print $2 }' "$work/solution.txt")"
pieces=$([ "$lines" = 480 ] && echo 256 || echo 224)

# The whole game: after the completion message, F10 opens the menu, Esc asks to quit, then to save; Enter takes the note that it was saved.
{ printf '%s' "$opening"; cat "$work/clicks.txt"; printf 'key Enter\nkey F10\nkey Esc\ntype y\ntype y\nkey Enter\n'; } >"$work/game.txt"

walls=()
peak=0
for i in $(seq "$runs"); do
  dir="$work/run$i"
  mkdir -p "$dir"
  cp "$picture" "$dir/"
  t0="$(date +%s%N)"
  (cd "$dir" && exec /usr/bin/time -f '%M' -o "$dir/time.txt" \
    "$exe" --headless --time 10:00:00 --script "$work/game.txt" --capture "$dir/capture" /N \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" </dev/null) \
    || { echo "perf_game: run $i failed" >&2; cat "$dir/stderr.txt" >&2; exit 1; }
  t1="$(date +%s%N)"
  walls+=($(((t1 - t0) / 1000000)))
  rss="$(tail -1 "$dir/time.txt")"
  [ "$rss" -gt "$peak" ] && peak="$rss"
  "$here/bench/perf_tiled_solution.py" --check "$dir/$base.PZF" "$lines" \
    || { echo "perf_game: run $i did not end with a solved puzzle saved" >&2; exit 1; }
done
sorted=($(printf '%s\n' "${walls[@]}" | sort -n))
echo "game: $name level 5, $pieces pieces, $exchanges exchanges: wall median ${sorted[$((runs / 2))]} ms" \
  "(min ${sorted[0]}, max ${sorted[$((runs - 1))]}), peak RSS $(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MiB"

if command -v pcxtoppm >/dev/null; then
  /usr/bin/time -f '%M' -o "$work/peer.txt" pcxtoppm "$picture" >/dev/null 2>&1
  prss="$(tail -1 "$work/peer.txt")"
  awk -v k="$prss" -v g="$peak" -v n="$name" \
    'BEGIN { printf "peer: pcxtoppm %s peak RSS %.1f MiB (game / peer %.2f)\n", n, k / 1024, g / k }'
fi
