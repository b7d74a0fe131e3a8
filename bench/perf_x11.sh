# perf_x11.sh: shared pieces of the desktop measurements (sourced, not run): a private X server,
# the program in a 640 x 480 window of its own, key strokes, window shots and CPU time from /proc.
#
# Callers set `here` (the source tree) and `work` (a scratch folder removed at exit) first.

build="${BUILD_DIR:-$here/build}"
exe="$build/jigsaw16"
[ -x "$exe" ] || { echo "$(basename "$0"): no program at $exe (build it, or set BUILD_DIR)" >&2; exit 2; }
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is missing (Debian: xvfb xdotool imagemagick)" >&2; exit 2; }
done

x_pids=()
program_pids=()
x_cleanup() {
  local p
  for p in "${program_pids[@]}" "${x_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# start_x: starts an X server on a free display; sets DISPLAY, and x_pid to the server.
start_x() {
  local display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1600x1000x24 -br -nolisten tcp >"$work/xvfb$display.log" 2>&1 &
  x_pid=$!
  x_pids+=("$x_pid")
  local _
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
  [ -e "/tmp/.X11-unix/X$display" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display"
}

# start_program FOLDER ARGS...: runs the program with FOLDER as its current directory and its
# own configuration (a 640 x 480 window, so window pixels are screen pixels across), waits for
# its window; sets program_pid, window, window_x, window_y.
start_program() {
  local folder="$1"
  shift
  mkdir -p "$folder/config/jigsaw16"
  printf 'width=640\nheight=480\nfullscreen=0\n' >"$folder/config/jigsaw16/window.conf"
  (cd "$folder" && exec env XDG_CONFIG_HOME="$folder/config" "$exe" "$@") >"$folder/stdout.txt" 2>"$folder/stderr.txt" &
  program_pid=$!
  program_pids+=("$program_pid")
  window="$(timeout 10 xdotool search --sync --pid "$program_pid" --name jigsaw16 | head -1)"
  [ -n "$window" ] || { echo "$(basename "$0"): no window appeared" >&2; cat "$folder/stderr.txt" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^X=/window_x=/p; s/^Y=/window_y=/p')"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# keys KEY...: key strokes to the program's window, a little apart, as a quick typist.
keys() {
  xdotool key --delay 120 "$@"
  sleep 0.3
}

# shot NAME: the window's picture as $work/NAME.png (and in OUT_DIR when set).
shot() {
  import -window root -crop "640x480+$window_x+$window_y" +repage "$work/$1.png"
  if [ -n "${OUT_DIR:-}" ]; then mkdir -p "$OUT_DIR" && cp "$work/$1.png" "$OUT_DIR/"; fi
}

# brightest NAME: the largest channel value in shot NAME (0 when the window is all black).
brightest() { convert "$work/$1.png" -format '%[fx:int(255*maxima)]' info:; }

# cpu_ticks PID: user + system time of the process so far, in clock ticks.
cpu_ticks() {
  local stat
  stat="$(cat "/proc/$1/stat")"
  stat="${stat##*) }"  # the command name may hold blanks: count fields after it
  set -- $stat
  echo $((${12} + ${13}))
}

# cpu_over SECONDS PID [PID...]: per cent of one core each process took over SECONDS, one per line.
cpu_over() {
  local span="$1" p hz t0=() t1=() w0 w1 i=0
  shift
  hz="$(getconf CLK_TCK)"
  for p in "$@"; do t0+=("$(cpu_ticks "$p")"); done
  w0="$(date +%s%N)"
  sleep "$span"
  for p in "$@"; do t1+=("$(cpu_ticks "$p")"); done
  w1="$(date +%s%N)"
  for p in "$@"; do
    awk -v t="$((t1[i] - t0[i]))" -v hz="$hz" -v ns="$((w1 - w0))" 'BEGIN { printf "%.2f\n", 100 * t / hz / (ns / 1e9) }'
    i=$((i + 1))
  done
}
