#!/usr/bin/env bash
# perf_ctest.sh: wall time of the whole test suite (ctest) in a build folder that is already built.
#
#   bench/perf_ctest.sh [BUILD_FOLDER...]       (default: build, and build-sanitize if it exists)
#
# Runs ctest as test.sh does (all cores), then once more on one core as the peer (the same tests
# without parallelism), and prints for each folder e.g.
#   ctest build: 180 tests, 6.1 s wall on 15 jobs (1 job: 41.0 s, ratio 0.15), all passed
# A failing test is reported but does not hide the time. JOBS overrides the number of jobs;
# SERIAL=0 leaves out the one-core run.
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
if [ $# -gt 0 ]; then
  folders=("$@")
else
  folders=("$here/build")
  [ -d "$here/build-sanitize" ] && folders+=("$here/build-sanitize")
fi

timed_ctest() {  # timed_ctest FOLDER JOBS LOG: prints the wall time in ms
  local t0 t1
  t0="$(date +%s%N)"
  (cd "$1" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$2" >"$3" 2>&1)
  t1="$(date +%s%N)"
  echo $(((t1 - t0) / 1000000))
}

for folder in "${folders[@]}"; do
  [ -f "$folder/CTestTestfile.cmake" ] || { echo "perf_ctest: $folder is not a configured build" >&2; exit 2; }
  log="$(mktemp)"
  wall="$(timed_ctest "$folder" "$jobs" "$log")"
  summary="$(grep -E 'tests passed|tests failed' "$log" | tail -1)"
  count="$(sed -n 's/.*out of \([0-9]*\).*/\1/p' <<<"$summary")"
  peer=""
  if [ "${SERIAL:-1}" != 0 ]; then
    serial="$(timed_ctest "$folder" 1 "$log.1")"
    peer="$(awk -v w="$wall" -v s="$serial" 'BEGIN { printf " (1 job: %.1f s, ratio %.2f)", s / 1000, w / s }')"
  fi
  awk -v w="$wall" -v n="$(basename "$folder")" -v c="${count:-?}" -v j="$jobs" -v p="$peer" -v r="$summary" \
    'BEGIN { printf "ctest %s: %s tests, %.1f s wall on %d jobs%s, %s\n", n, c, w / 1000, j, p, r }'
  rm -f "$log" "$log.1"
done
