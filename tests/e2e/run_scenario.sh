#!/usr/bin/env bash
# run_scenario.sh: plays one end-to-end scenario through the real program and compares the results.
#   run_scenario.sh JIGSAW16 SCENARIO_DIR      (UPDATE=1 rewrites SCENARIO_DIR/expected/;
#   scripts/update-expected.sh does it for every scenario that differs)
# The scenario: args (one line of host options and program arguments), script.txt, optional
# files/ (copied into the run's current directory first), expected/ (any of stdout.txt,
# exitcode, tones.log, NAME.png, files/). The actual results of a failed run are kept in
# e2e-actual/SCENARIO beside the executable.
set -u
exe=$(realpath "$1")
dir=$(realpath "$2")
name=$(basename "$dir")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run=$tmp/run
cap=$tmp/capture
mkdir -p "$run" "$cap"
if [ -d "$dir/files" ]; then cp -R "$dir/files/." "$run/"; fi
# Fixed time stamps: a listing by time and the dates it shows are the same on every run.
find "$run" -mindepth 1 -exec touch -h -d '1996-06-15 12:00:00' {} +
cp -R "$run" "$tmp/before"

args=()
if [ -f "$dir/args" ]; then read -r -a args < "$dir/args" || true; fi
(cd "$run" && "$exe" --headless --script "$dir/script.txt" --capture "$cap" "${args[@]}" \
  >"$tmp/stdout.txt" 2>"$tmp/stderr.txt")
code=$?
echo "$code" >"$tmp/exitcode"

# Files the run made or changed in its current directory.
changed_files() {
  (cd "$run" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
    if [ ! -f "$tmp/before/$f" ] || ! cmp -s "$run/$f" "$tmp/before/$f"; then echo "$f"; fi
  done
}

# Two PNGs are the same picture when their sizes, palettes and pixels are.
same_png() {
  cmp -s "$1" "$2" && return 0
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys, zlib, struct
def load(path):
    data = open(path, 'rb').read()
    pos, idat, head, plte = 8, b'', None, None
    while pos + 8 <= len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR': head = body
        elif kind == b'PLTE': plte = body
        elif kind == b'IDAT': idat += body
        pos += 12 + n
    w, h, depth, colour = struct.unpack('>IIBB', head[:10])
    bpp = max(1, depth * {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour] // 8)
    stride = (w * depth * {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour] + 7) // 8
    raw, rows, prev = zlib.decompress(idat), [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], (prev[i - bpp] if i >= bpp else 0)
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return head[:10], plte, b''.join(rows)
sys.exit(0 if load(sys.argv[1]) == load(sys.argv[2]) else 1)
PY
}

if [ "${UPDATE:-0}" = 1 ]; then
  exp=$dir/expected
  # A scenario that has expected files gets new copies of just those: what it checks is its
  # choice. A new one gets every output and the files the run made or changed.
  if [ -d "$exp" ]; then
    checked=$(cd "$exp" && find . -type f | sed 's|^\./||' | sort)
  else
    checked=$( (printf '%s\n' stdout.txt exitcode tones.log
      for p in "$cap"/*.png; do [ -e "$p" ] && basename "$p"; done
      changed_files | sed 's|^|files/|') | sort)
  fi
  rm -rf "$exp"
  mkdir -p "$exp"
  while read -r f; do
    case $f in
      "") continue ;;
      stdout.txt | exitcode) from=$tmp/$f ;;
      files/*) from=$run/${f#files/} ;;
      *) from=$cap/$f ;;
    esac
    [ -f "$from" ] || continue  # an output the run no longer gives is no longer checked
    mkdir -p "$(dirname "$exp/$f")"
    cp "$from" "$exp/$f"
  done <<<"$checked"
  echo "updated $exp (exit code $code)"
  cat "$tmp/stderr.txt" >&2
  exit 0
fi

exp=$dir/expected
fail=0
report() { echo "FAIL $name: $*"; fail=1; }
if [ -f "$exp/exitcode" ] && [ "$(cat "$exp/exitcode")" != "$code" ]; then
  report "exit code $code, expected $(cat "$exp/exitcode")"
fi
if [ -f "$exp/stdout.txt" ] && ! cmp -s "$exp/stdout.txt" "$tmp/stdout.txt"; then
  report "standard output differs:"
  diff "$exp/stdout.txt" "$tmp/stdout.txt" | head -40
fi
if [ -f "$exp/tones.log" ] && ! cmp -s "$exp/tones.log" "$cap/tones.log"; then
  report "tones.log differs:"
  diff "$exp/tones.log" "$cap/tones.log" | head -40
fi
for p in "$exp"/*.png; do
  [ -e "$p" ] || continue
  shot=$(basename "$p")
  if [ ! -f "$cap/$shot" ]; then report "no screenshot $shot"
  elif ! same_png "$p" "$cap/$shot"; then report "screenshot $shot differs"; fi
done
if [ -d "$exp/files" ]; then
  while read -r f; do
    [ -n "$f" ] || continue
    if [ ! -f "$run/$f" ]; then report "file $f missing"
    elif ! cmp -s "$exp/files/$f" "$run/$f"; then report "file $f differs"; fi
  done < <(cd "$exp/files" && find . -type f | sed 's|^\./||' | sort)
fi
if [ "$fail" != 0 ]; then
  keep=$(dirname "$exe")/e2e-actual/$name
  rm -rf "$keep"
  mkdir -p "$keep"
  cp "$tmp/stdout.txt" "$tmp/stderr.txt" "$tmp/exitcode" "$keep/"
  cp -R "$cap/." "$keep/"
  cp -R "$run" "$keep/files"
  echo "standard error of the run:"
  head -20 "$tmp/stderr.txt"
  echo "actual results kept in $keep"
  exit 1
fi
echo "PASS $name"
