#!/usr/bin/env bash
# perf_load.sh: a 640 x 480 picture made into a level-5 puzzle, beside netpbm's pcxtoppm on the same file.
#
#   bench/perf_load.sh [PICTURE]          (default pictures/FRACTAL.PCX)
#
# The puzzle side is bench/load_bench (Google Benchmark, built with -DJIGSAW_BENCH=ON):
# BM_LoadPuzzleLevel5 decodes the picture into the display planes, cuts it into 256 pieces,
# takes their checksums and builds the class table, as a load does without its dialogs.
# The peer is pcxtoppm decoding the same file as a whole process, started RUNS (default 50)
# times straight from this shell (no extra shell in between); its median is taken. Prints e.g.
#   load: LoadPuzzle level 5 660 us, decode alone 289 us; pcxtoppm 4.6 ms (LoadPuzzle / pcxtoppm 0.14)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
runs="${RUNS:-50}"
bench="$build/bench/load_bench"
picture="$(realpath "${1:-$here/pictures/FRACTAL.PCX}")"
[ -x "$bench" ] || { echo "perf_load: no $bench (configure with -DJIGSAW_BENCH=ON and build)" >&2; exit 2; }
command -v pcxtoppm >/dev/null || { echo "perf_load: pcxtoppm is missing (apt-get install netpbm)" >&2; exit 2; }
[ "$(basename "$picture")" = FRACTAL.PCX ] || echo "perf_load: load_bench always loads FRACTAL.PCX; the peer decodes $picture" >&2

# Real time per iteration, in microseconds, of the two in-process benchmarks.
json="$("$bench" --benchmark_filter='BM_DecodePicture|BM_LoadPuzzleLevel5' --benchmark_min_time=0.5 \
  --benchmark_format=json 2>/dev/null)"
field() {
  /usr/bin/python3 -c 'import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    if b["name"] == sys.argv[1]:
        print("%.1f" % (b["real_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]))' "$1" <<<"$json"
}
load_us="$(field BM_LoadPuzzleLevel5)"
decode_us="$(field BM_DecodePicture)"
[ -n "$load_us" ] || { echo "perf_load: load_bench gave no figure" >&2; exit 1; }

times=()
for _ in $(seq "$runs"); do
  t0="$EPOCHREALTIME"
  pcxtoppm "$picture" >/dev/null 2>&1
  t1="$EPOCHREALTIME"
  times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", (b - a) * 1e6 }')")
done
peer_us="$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")"

awk -v l="$load_us" -v d="$decode_us" -v p="$peer_us" -v n="$(basename "$picture")" 'BEGIN {
  printf "load: LoadPuzzle level 5 %.0f us, decode alone %.0f us; pcxtoppm %s %.2f ms (LoadPuzzle / pcxtoppm %.2f)\n",
    l, d, n, p / 1000, l / p }'
