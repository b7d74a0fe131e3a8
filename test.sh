#!/usr/bin/env bash
# test.sh: set up, build and run the whole test suite: a plain build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)
"$top/scripts/setup.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j"$jobs")
"$top/scripts/setup.sh" "$top/build-sanitize" -DJIGSAW_SANITIZE=ON -DJIGSAW_BENCH=OFF
(cd "$top/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")
