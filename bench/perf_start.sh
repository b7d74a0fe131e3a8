#!/usr/bin/env bash
# perf_start.sh: from starting the desktop program to its first title screen shown in the window.
#
#   bench/perf_start.sh
#
# Under a private Xvfb, bench/perf_latency_probe.c starts the program (a 640 x 480 window of
# its own configuration, centred on the 1600 x 1000 screen) and reads the middle of where the
# window appears until the title screen's pixels are there, and until they have stopped
# changing for 300 ms. RUNS (default 5) starts; prints the median and the worst of each, e.g.
#   start to title: first pixels median 95 ms (worst 110), whole picture median 96 ms (worst 112), 5 runs
# The peer, measured in the same run the same way: ImageMagick's `display` showing the title
# screen's own shot as a 640 x 480 PNG at the same place.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'x_cleanup; rm -rf "$work"' EXIT
. "$here/bench/perf_x11.sh"
command -v display >/dev/null || { echo "perf_start: ImageMagick's display is missing" >&2; exit 2; }

runs="${RUNS:-5}"
cc -O2 -o "$work/probe" "$here/bench/perf_latency_probe.c" -lX11 -l:libXtst.so.6 \
  || { echo "perf_start: the probe does not build (needs cc, libx11-dev, libxtst6)" >&2; exit 2; }

start_x
mkdir -p "$work/run/config/jigsaw16"
printf 'width=640\nheight=480\nfullscreen=0\n' >"$work/run/config/jigsaw16/window.conf"
# The window's place on the screen, and the middle 64 x 64 of it.
window_x=480
window_y=260
area="$((window_x + 288)) $((window_y + 208)) 64 64"

measure() {  # measure OUTPUT PROGRAM ARGS...: one start, its two times (us) appended to OUTPUT
  local out="$1" pid
  shift
  printf 'spawn %s\nlit %s\n' "$*" "$area" | (cd "$work/run" && "$work/probe") >"$work/probe.out" 2>>"$work/stderr.txt"
  pid="$(sed -n 's/^spawned //p' "$work/probe.out")"
  program_pids+=("$pid")
  grep -v '^spawned' "$work/probe.out" >>"$out"
  if grep -q timeout "$work/probe.out"; then
    echo "perf_start: nothing was shown within 10 s: $*" >&2
    exit 1
  fi
}

stop_last() {  # ends the program the last measure started (it is not this shell's child)
  local pid="${program_pids[-1]}" _
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  sleep 0.1
}

for _ in $(seq "$runs"); do
  measure "$work/game.txt" env "XDG_CONFIG_HOME=$work/run/config" "$exe"
  [ -f "$work/title.png" ] || { shot title; cp "$work/title.png" "$work/run/title.png"; }
  stop_last
done
for _ in $(seq "$runs"); do
  measure "$work/peer.txt" display -geometry "+$window_x+$window_y" -title peer "$work/run/title.png"
  stop_last
done

summary() {  # summary FILE: "first pixels median .. ms (worst ..), whole picture median .. ms (worst ..)"
  local firsts wholes
  firsts=($(awk '{ print $1 }' "$1" | sort -n))
  wholes=($(awk '{ print $2 }' "$1" | sort -n))
  awk -v a="${firsts[$(((runs - 1) / 2))]}" -v b="${firsts[$((runs - 1))]}" \
    -v c="${wholes[$(((runs - 1) / 2))]}" -v d="${wholes[$((runs - 1))]}" \
    'BEGIN { printf "first pixels median %.0f ms (worst %.0f), whole picture median %.0f ms (worst %.0f)", a / 1000, b / 1000, c / 1000, d / 1000 }'
}
game_whole="$(awk '{ print $2 }' "$work/game.txt" | sort -n | sed -n "$(((runs + 1) / 2))p")"
peer_whole="$(awk '{ print $2 }' "$work/peer.txt" | sort -n | sed -n "$(((runs + 1) / 2))p")"
echo "start to title: $(summary "$work/game.txt"), $runs runs"
echo "peer display:   $(summary "$work/peer.txt") (game / peer $(awk -v g="$game_whole" -v p="$peer_whole" 'BEGIN { printf "%.2f", g / p }'))"
if [ -n "${OUT_DIR:-}" ]; then mkdir -p "$OUT_DIR" && cp "$work/title.png" "$OUT_DIR/"; fi
