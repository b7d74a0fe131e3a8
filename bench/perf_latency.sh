#!/usr/bin/env bash
# perf_latency.sh: input to screen in the desktop back end, from the X event to the changed pixels.
#
#   bench/perf_latency.sh
#
# Builds bench/perf_latency_probe.c (needs a C compiler and the X11 headers), starts the
# program under a private Xvfb in a 640 x 480 window with FRACTAL.PCX (480 lines, so window
# pixels are screen pixels) loaded at level 1 in Tiled mode, and times TRIALS (default 60)
# events of each kind:
#   frame    the pointer moved to another cell: the light cyan frame shows there
#   select   a click on a piece: on the release it turns inverted (or back)
#   button   the button pressed on the main menu's OK: it looks pressed
# The probe reads the X server's pixels, so each time is the whole way from the event to the
# window: what the program adds (waking, reading the event, drawing, presenting) and what the
# server adds. Prints the median, 95th percentile and worst case of each, in ms, e.g.
#   latency frame:  median 1.9 ms, 95th percentile 3.0 ms, worst 4.1 ms (60 events)
# The watched areas are wide strips at the top of a cell, above the pointer: a picture whose
# palette repeats a colour could hide a change in a small area.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'x_cleanup; rm -rf "$work"' EXIT
. "$here/bench/perf_x11.sh"

trials="${TRIALS:-60}"
cc -O2 -o "$work/probe" "$here/bench/perf_latency_probe.c" -lX11 -l:libXtst.so.6 \
  || { echo "perf_latency: the probe does not build (needs cc, libx11-dev, libxtst6)" >&2; exit 2; }

start_x
mkdir -p "$work/play"
cp "$here/pictures/FRACTAL.PCX" "$work/play/"
start_program "$work/play" /N
sleep 1
# The only picture, level 1, Tiled, the note, OK in the menu.
keys l Return Return Return Return Return
sleep 0.5
shot tiled

ox="$window_x"
oy="$window_y"
cell_w=128
cell_h=96
centre() { echo "$((ox + ($1 - 1) * cell_w + cell_w / 2)) $((oy + ($2 - 1) * cell_h + cell_h / 2))"; }
top_edge() { echo "$((ox + ($1 - 1) * cell_w + 4)) $((oy + ($2 - 1) * cell_h)) 120 2"; }
inside() { echo "$((ox + ($1 - 1) * cell_w + 4)) $((oy + ($2 - 1) * cell_h + 4)) 120 36"; }

{
  echo "move $(centre 3 3)"
  echo "sleep 300"
  for _ in $(seq "$trials"); do
    echo "move $(centre 2 2) watch $(top_edge 2 2)"
    echo "move $(centre 3 3) watch $(top_edge 3 3)"
  done
} >"$work/frame.txt"
# The shuffle follows the clock, so the piece clicked is the one with the most colours where
# the probe watches: a plain black piece can look the same inverted.
best=0
pick="2 2"
for r in 1 2 3 4 5; do
  for c in 1 2 3 4 5; do
    read -r _ _ w h <<<"$(inside "$c" "$r")"
    n="$(convert "$work/tiled.png" -crop "${w}x${h}+$(((c - 1) * cell_w + 4))+$(((r - 1) * cell_h + 4))" +repage -format '%k' info:)"
    if [ "$n" -gt "$best" ]; then best="$n"; pick="$c $r"; fi
  done
done
{
  echo "move $(centre $pick)"
  echo "sleep 300"
  # A click as a player makes it, and time for everything it draws before the next one.
  for _ in $(seq "$trials"); do
    echo "down 1"
    echo "sleep 150"
    echo "up 1 watch $(inside $pick)"
    echo "sleep 200"
  done
  # An even number of clicks leaves no piece chosen.
  [ $((trials % 2)) = 0 ] || { echo "down 1"; echo "sleep 150"; echo "up 1"; }
} >"$work/select.txt"
# The main menu's OK button, at 402..473 x 132..147 on the 480-line screen.
{
  echo "key F10"
  echo "sleep 500"
  for _ in $(seq "$trials"); do
    echo "move $((ox + 437)) $((oy + 140))"
    echo "sleep 100"
    echo "down 1 watch $((ox + 404)) $((oy + 133)) 20 13"
    echo "sleep 60"
    echo "up 1"
    echo "sleep 300"
    echo "key F10"
    echo "sleep 300"
  done
} >"$work/button.txt"

summary() {  # summary NAME FILE
  sort -n "$2" | awk -v name="$1" '
    /timeout/ { lost++; next }
    { v[n++] = $1 / 1000 }
    END {
      if (n == 0) { printf "latency %-7s no change seen (%d timeouts)\n", name ":", lost; exit 1 }
      p95 = v[int(0.95 * (n - 1) + 0.5)]
      printf "latency %-7s median %.1f ms, 95th percentile %.1f ms, worst %.1f ms (%d events", name ":", v[int((n - 1) / 2)], p95, v[n - 1], n
      if (lost) printf ", %d never shown", lost
      printf ")\n"
    }'
}

for kind in frame select button; do
  "$work/probe" <"$work/$kind.txt" >"$work/$kind.out"
  kill -0 "$program_pid" 2>/dev/null || { echo "perf_latency: the program ended during $kind" >&2; exit 1; }
  summary "$kind" "$work/$kind.out"
done
shot after
