#!/usr/bin/env bash
# test-web.sh: builds the browser version and plays it in headless Chromium (the suite in web/tests/).
# Installs emscripten, chromium and Node.js from the system's packages when they are missing (never
# a browser download); playwright-core comes from web/package-lock.json.
# Usage: scripts/test-web.sh [build folder]     Environment: JOBS (test files run at once, default 2)
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$src/build-web}"
chromium=/usr/bin/chromium

missing=()
command -v em++ >/dev/null || missing+=(emscripten)
[ -x "$chromium" ] || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v cmake >/dev/null || missing+=(cmake)
if [ "${#missing[@]}" -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
        echo "test-web: missing ${missing[*]}; install them (apt-get install ${missing[*]}) and run again" >&2
        exit 1
    fi
    echo "test-web: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# playwright-core, pinned by the lock file; no browser is downloaded with it.
want="$(node -e 'console.log(require(process.argv[1]).packages["node_modules/playwright-core"].version)' "$src/web/package-lock.json")"
have="$(node -e 'try { console.log(require(process.argv[1]).version) } catch (e) { console.log("") }' \
    "$src/web/node_modules/playwright-core/package.json")"
# axe-core (the accessibility check) comes with it from the same lock file.
if [ "$want" != "$have" ] || [ ! -f "$src/web/node_modules/axe-core/axe.min.js" ]; then
    (cd "$src/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

"$src/scripts/build-web.sh" "$build" >/dev/null
dist="$src/web/dist"
printf 'test-web: jigsaw16.wasm %s bytes, jigsaw16.js %s bytes, jigsaw16.data %s bytes\n' \
    "$(stat -c %s "$dist/jigsaw16.wasm")" "$(stat -c %s "$dist/jigsaw16.js")" "$(stat -c %s "$dist/jigsaw16.data")"

cd "$src/web"
# Older Node.js (Debian 12 has 18) runs test files one after another; newer runs JOBS at once.
concurrency=()
if node --help | grep -q -- '--test-concurrency'; then concurrency=(--test-concurrency="${JOBS:-2}"); fi
CHROMIUM="$chromium" JIGSAW_WEB_DIST="$dist" node --test "${concurrency[@]}" tests/*.test.mjs
