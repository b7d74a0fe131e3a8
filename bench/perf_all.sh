#!/usr/bin/env bash
# perf_all.sh: every performance figure of the project in one run (about seven minutes).
#
#   bench/perf_all.sh
#
# BUILD_DIR (default build) must be a RelWithDebInfo build configured with -DJIGSAW_BENCH=ON
# and built whole (jigsaw16, bench/load_bench, the tests). The idle run, which waits five
# minutes for the blanker, goes first in the background; the other figures are taken while
# it waits, the suite's wall time last, when nothing else of this run is going on. SKIP_CTEST=1
# leaves the suite out, SKIP_BLANKER=1 the blanker. Prints the lines of each script in turn.
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$here/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

echo "perf_all: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$here/bench/perf_idle.sh" >"$out/idle.txt" 2>&1 &
idle=$!
sleep 1
for script in perf_start.sh perf_latency.sh perf_load.sh perf_aliases.sh; do
  "$here/bench/$script" 2>&1 | grep -v '^ALSA\|no sound'
done
"$here/bench/perf_game.sh" "$here/pictures/VALLEY.PCX"
"$here/bench/perf_game.sh" "$here/pictures/FRACTAL.PCX"
wait "$idle"
cat "$out/idle.txt"
[ "${SKIP_CTEST:-0}" = 1 ] || "$here/bench/perf_ctest.sh" "$BUILD_DIR"
