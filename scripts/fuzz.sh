#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang under ASan and UBSan in build-fuzz/ and runs
# every target at once for FUZZ_SECONDS seconds each (default 60); fails on any finding.
#   FUZZ_SECONDS=N   time per target       FUZZ_JOBS=N   processes per target (default 1)
#   FUZZ_TARGETS="pcx tune"   a subset     FUZZ_BUILD=DIR   build folder (default build-fuzz)
#   FUZZ_BUILD_JOBS=N   compile jobs (default: every core)
#   FUZZ_FRESH="game"   targets whose working corpus starts again from the kept inputs each run
#                       (default game: its inputs play the whole program, and a grown corpus
#                       would take longer to load than a 60-second run lasts; FUZZ_FRESH= keeps it)
# A target with tests/fuzz/<target>.dict gets that dictionary.
# A finding is kept in build-fuzz/fuzz-findings/; copy it to tests/fuzz/regressions/<target>/
# once the fault is mended, so that every build replays it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-"$top/build-fuzz"}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
fresh=" ${FUZZ_FRESH-game} "
targets=(${FUZZ_TARGETS:-pcx picture_size savefile help tune dirlist game})

packages=(clang libclang-rt-14-dev cmake ninja-build pkg-config libpng-dev libgtest-dev libgmock-dev)
. "$top/scripts/packages.sh"
install_missing "${packages[@]}"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJIGSAW_FUZZ=ON -DJIGSAW_SANITIZE=ON -DJIGSAW_DESKTOP=OFF -DJIGSAW_BENCH=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
findings=$build/fuzz-findings
mkdir -p "$findings"
pids=()
for t in "${targets[@]}"; do
  work=$build/fuzz-corpus/$t
  [[ "$fresh" == *" $t "* ]] && rm -rf "$work"
  mkdir -p "$work"
  # The kept inputs go in first; the working corpus grows from run to run.
  for kept in "$top/tests/fuzz/corpus/$t" "$top/tests/fuzz/regressions/$t"; do
    [ -d "$kept" ] && cp -n "$kept"/* "$work"/ 2>/dev/null || true
  done
  run=$build/fuzz-run/$t
  rm -rf "$run"
  mkdir -p "$run"
  dict=()
  [ -f "$top/tests/fuzz/$t.dict" ] && dict=(-dict="$top/tests/fuzz/$t.dict")
  # Each target in a folder of its own: with FUZZ_JOBS the jobs write fuzz-N.log there.
  (cd "$run" && "$build/tests/fuzz/fuzz_$t" "$work" -max_total_time="$seconds" -timeout=20 \
     -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$t-" "${dict[@]}" \
     $( [ "$jobs" -gt 1 ] && echo "-jobs=$jobs -workers=$jobs" ) >"$run/fuzz.log" 2>&1) &
  pids+=($!)
done
fail=0
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "FINDING in ${targets[$i]}: see $build/fuzz-run/${targets[$i]}/"
    fail=1
  fi
done
for t in "${targets[@]}"; do
  logs=("$build/fuzz-run/$t"/*.log)
  runs=$(grep -h '^stat::number_of_executed_units' "${logs[@]}" 2>/dev/null | awk '{s += $2} END {print s + 0}')
  cov=$(grep -ho 'cov: [0-9]*' "${logs[@]}" 2>/dev/null | awk '{if ($2 > m) m = $2} END {print m + 0}')
  echo "fuzz $t: $runs executions, coverage $cov edges in $seconds s"
done
if ls "$findings"/* >/dev/null 2>&1; then
  echo "findings kept in $findings:"
  ls "$findings"
  fail=1
fi
exit $fail
