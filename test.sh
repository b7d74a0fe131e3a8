#!/usr/bin/env bash
# test.sh: set up, build and run the whole test suite: a plain build, a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Debian package built, validated and played
# from its unpacked files, the fuzzers for a bounded time, and the browser version in headless Chromium.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)

# Everything the suite needs is installed in one go (one apt-get update on a new machine).
extra=(clang clang-format libclang-rt-14-dev lintian desktop-file-utils appstream dpkg-dev file imagemagick pngquant)
command -v em++ >/dev/null || extra+=(emscripten)
[ -x /usr/bin/chromium ] || extra+=(chromium)
command -v node >/dev/null || extra+=(nodejs)
command -v npm >/dev/null || extra+=(npm)
# The Debian source package's build and the reproducibility check's report.
extra+=(debhelper diffoscope-minimal)
export JIGSAW_EXTRA_PACKAGES="${extra[*]}"

# The plain build takes a compiler warning as a failure.
"$top/scripts/setup.sh" "$top/build" -DJIGSAW_WERROR=ON
(cd "$top/build" && ctest --output-on-failure -j"$jobs")
# Each unit test program once more as one process, its tests in a random order: a test that
# leans on what another left behind fails here.
(cd "$top/build" && find . -maxdepth 1 -name '*_test' -type f -executable |
  sort | xargs -P"$jobs" -I{} sh -c '{} --gtest_shuffle --gtest_brief=1 >{}.shuffled.log 2>&1 || { cat {}.shuffled.log; echo "{}: failed shuffled"; exit 1; }')

"$top/scripts/test-package.sh" "$top/build-package"

# ---- Reproducible builds: the Debian package and the browser files built twice (different
# ---- folders, times, umask, locale, time zone) must be the same bytes.
"$top/scripts/test-reproducible.sh" "$top/build-repro"
# ----

"$top/scripts/setup.sh" "$top/build-sanitize" -DJIGSAW_SANITIZE=ON -DJIGSAW_BENCH=OFF
(cd "$top/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")

FUZZ_SECONDS=${FUZZ_SECONDS:-60} "$top/scripts/fuzz.sh"

"$top/scripts/test-web.sh" "$top/build-web"
