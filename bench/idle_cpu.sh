#!/usr/bin/env bash
# idle_cpu.sh: how much of one core the desktop program takes while it waits for the player.
#
# Starts a private X server (Xvfb), runs the program in it with the desktop back end, lets it
# settle, then reads the process's user and system time from /proc over a measuring span.
#
#   bench/idle_cpu.sh [PROGRAM [ARGS...]]
#
# PROGRAM defaults to jigsaw16 in $BUILD_DIR (default: build). IDLE_SECONDS (default 10) is
# the measuring span, SETTLE_SECONDS (default 4) the time the program gets to reach its idle
# screen first. Needs Xvfb (Debian package xvfb). Prints one line, e.g.
#   idle CPU: 0.8 % of one core over 10 s (jigsaw16)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
idle="${IDLE_SECONDS:-10}"
settle="${SETTLE_SECONDS:-4}"

if [ $# -gt 0 ]; then
  program=("$@")
else
  program=("$build/jigsaw16")
fi
[ -x "${program[0]}" ] || { echo "idle_cpu: no program at ${program[0]} (build it, or set BUILD_DIR)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done

work="$(mktemp -d)"
xpid=""
ppid_=""
cleanup() {
  [ -n "$ppid_" ] && kill "$ppid_" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "idle_cpu: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# A configuration folder of its own, so the measurement neither reads nor changes the user's.
mkdir -p "$work/run"
(cd "$work/run" && exec env DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" "${program[@]}") \
  >"$work/stdout.txt" 2>"$work/stderr.txt" &
ppid_=$!
sleep "$settle"
kill -0 "$ppid_" 2>/dev/null || { echo "idle_cpu: the program ended before it idled" >&2; cat "$work/stderr.txt" >&2; exit 1; }

ticks() {  # user + system time of the process so far, in clock ticks
  # The command name (field 2) may hold blanks: count fields after its closing parenthesis.
  local stat
  stat="$(cat "/proc/$ppid_/stat")"
  stat="${stat##*) }"
  set -- $stat
  echo $(( ${12} + ${13} ))
}
hz="$(getconf CLK_TCK)"
t0="$(ticks)"
w0="$(date +%s%N)"
sleep "$idle"
t1="$(ticks)"
w1="$(date +%s%N)"

awk -v t="$((t1 - t0))" -v hz="$hz" -v ns="$((w1 - w0))" -v name="$(basename "${program[0]}")" \
  'BEGIN { printf "idle CPU: %.1f %% of one core over %.0f s (%s)\n", 100 * t / hz / (ns / 1e9), ns / 1e9, name }'
