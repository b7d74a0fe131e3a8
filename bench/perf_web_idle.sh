#!/usr/bin/env bash
# perf_web_idle.sh: the browser version's CPU while it waits for the player: the whole browser
# (headed Chromium under a private Xvfb, every process of it), over IDLE_SECONDS (default 20) in
# the main menu, the file list and a Tiled puzzle, with a blank page and a bare animation-frame
# loop measured in the same browser as anchors; ROUNDS (default 2) rounds, medians shown.
# Fails (exit 1) when a place of the game costs more than 0.5 % of a core above the blank page.
#
#   bench/perf_web_idle.sh          # after scripts/build-web.sh (or scripts/test-web.sh)
#
# Needs web/dist, xvfb, chromium, Node.js and web/node_modules (scripts/test-web.sh installs them).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
[ -f "$here/web/dist/jigsaw16.wasm" ] || { echo "perf_web_idle: build web/dist first (scripts/build-web.sh)" >&2; exit 2; }
[ -d "$here/web/node_modules/playwright-core" ] || { echo "perf_web_idle: run scripts/test-web.sh once (playwright-core)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "perf_web_idle: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

display=91
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

DISPLAY=":$display" CHROMIUM="${CHROMIUM:-/usr/bin/chromium}" JIGSAW_WEB_DIST="$here/web/dist" \
  node "$here/bench/perf_web_idle.mjs"
