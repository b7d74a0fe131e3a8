#!/usr/bin/env bash
# perf_idle.sh: CPU of the desktop program while it waits for the player, in each waiting place.
#
#   bench/perf_idle.sh
#
# Plays the program in its desktop back end under a private Xvfb with xdotool, as a player
# would, and reads its user + system time from /proc over IDLE_SECONDS (default 10) in each
# place: the main menu at start, the file list, Tiled play untouched (VALLEY.PCX at level 5),
# the box of Drag 'n click (the same picture, level 5). A second program, on an X server of
# its own, is left at its main menu untouched until the blanker has made its screen black
# (5460 timer ticks, about 300 s, after the last input); its CPU is then measured the same
# way. SKIP_BLANKER=1 leaves that out (the run then takes about a minute instead of five).
# The X server's own CPU over the same span is shown beside each figure, since the program's
# redraws cost the server too. OUT_DIR=folder keeps a shot of each place. SDL_AUDIODRIVER=dummy
# (or disk) gives the program a sound device to keep open, as a desktop has one; the figures
# count every thread of the process. Prints e.g.
#   idle main menu:    0.30 % of one core (X server 0.00 %) over 10 s
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'x_cleanup; rm -rf "$work"' EXIT
. "$here/bench/perf_x11.sh"

idle="${IDLE_SECONDS:-10}"
settle="${SETTLE_SECONDS:-2}"
blanker_ticks=5460
blanker_s=$(awk -v t="$blanker_ticks" 'BEGIN { printf "%d", t * 65536 / 1193182 + 1 }')

report() {  # report PLACE: measures the program and the X server now
  local figures
  sleep "$settle"
  kill -0 "$program_pid" 2>/dev/null || { echo "perf_idle: the program ended before $1" >&2; exit 1; }
  figures=($(cpu_over "$idle" "$program_pid" "$x_pid"))
  printf 'idle %-16s %5s %% of one core (X server %s %%) over %s s\n' "$1:" "${figures[0]}" "${figures[1]}" "$idle"
}

# The blanker's program starts first, so that it reaches its black screen while the others run.
if [ "${SKIP_BLANKER:-0}" != 1 ]; then
  start_x
  blank_display="$DISPLAY"
  blank_x="$x_pid"
  mkdir -p "$work/blank"
  cp "$here/pictures/VALLEY.PCX" "$work/blank/"
  start_program "$work/blank" /N
  blank_pid="$program_pid"
  blank_window_x="$window_x"
  blank_window_y="$window_y"
  blank_start="$(date +%s)"
fi

start_x
mkdir -p "$work/play"
cp "$here/pictures/VALLEY.PCX" "$work/play/"
start_program "$work/play" /N

shot menu
report "main menu"

keys l
shot file-list
report "file list"

# The only picture, level 5 (the last entry), Tiled (the first mode), the note, OK in the menu.
keys Return Down Down Down Down Return Return Return Return
shot tiled
report "Tiled play"

# The menu, Load: no save of the untouched puzzle, the picture again, level 5, Drag 'n click,
# the note; then Get a piece from the box.
keys F10 l n Return Down Down Down Down Return Down Return Return g
shot box
report "the box"

if [ "${SKIP_BLANKER:-0}" != 1 ]; then
  export DISPLAY="$blank_display"
  program_pid="$blank_pid"
  x_pid="$blank_x"
  window_x="$blank_window_x"
  window_y="$blank_window_y"
  left=$((blank_start + blanker_s + 3 - $(date +%s)))
  [ "$left" -gt 0 ] && sleep "$left"
  shot blanker-before
  [ "$(brightest blanker-before)" = 0 ] || { echo "perf_idle: the screen is not black after $blanker_s s idle" >&2; exit 1; }
  settle=0
  report "blanker"
  shot blanker-after
  [ "$(brightest blanker-after)" = 0 ] || { echo "perf_idle: the screen lit up while measuring the blanker" >&2; exit 1; }
fi
