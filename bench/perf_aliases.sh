#!/usr/bin/env bash
# perf_aliases.sh: a load and a save in a folder of many long host names, as a player makes them.
#
#   bench/perf_aliases.sh [COUNTS...]       (default 0 1000 10000)
#
# For each count N, a fresh folder holds one picture under a long name and N more long names
# beside it (hard links to the same picture, so the folder costs no space). The real program
# runs headless: the file list, a load at level 1, Tiled, a save, Quit. The run's whole wall
# time is the median of RUNS (default 5); the figure is that time less the run with no other
# names. Prints e.g.
#   aliases: 10000 long names: whole run 95 ms, load plus save 60 ms over the empty folder
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
runs="${RUNS:-5}"
exe="$build/jigsaw16"
[ -x "$exe" ] || { echo "perf_aliases: no $exe (build first)" >&2; exit 2; }
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(0 1000 10000)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/script.txt" <<'SCRIPT'
key l
key enter
key enter
key enter
key enter
key s
key enter
key q
key y
SCRIPT

median_ms() {
  sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

base=""
for n in "${counts[@]}"; do
  dir="$work/folder-$n"
  mkdir -p "$dir"
  cp "$here/pictures/VALLEY.PCX" "$dir/A holiday picture.pcx"
  for ((i = 0; i < n; i++)); do ln "$dir/A holiday picture.pcx" "$dir/Holiday photo number $i.pcx"; done
  times=()
  for ((r = 0; r < runs; r++)); do
    rm -f "$dir"/*.PZF
    start=$(date +%s%N)
    (cd "$dir" && "$exe" --headless --script "$work/script.txt" --capture "$work" /N >/dev/null 2>&1)
    end=$(date +%s%N)
    ls "$dir"/*.PZF >/dev/null 2>&1 || { echo "perf_aliases: the run in $n names saved nothing" >&2; exit 1; }
    times+=($(((end - start) / 1000000)))
  done
  ms=$(printf '%s\n' "${times[@]}" | median_ms)
  [ -n "$base" ] || base=$ms
  echo "aliases: $n long names: whole run $ms ms, load plus save $((ms - base)) ms over the empty folder"
done
