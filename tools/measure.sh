#!/usr/bin/env bash
# measure.sh: colour error and speed of jigsaw16-convert against netpbm's `pnmquant 16 | ppmtopcx`
# (with and without -fs), ImageMagick's Floyd-Steinberg 16 colours and pngquant's 16 colours on
# the same pictures, as the game shows them. Needs ImageMagick, netpbm and pngquant.
# Usage: tools/measure.sh PATH-TO-jigsaw16-convert [WORK-FOLDER]
set -euo pipefail
converter=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"
runs=5

im=/usr/bin/convert
$im rose: -resize '640x350!' rose350.png
$im logo: -resize '640x350!' logo350.png
$im -seed 7 -size 640x350 plasma:steelblue-tan plasma350.png
$im rose: -resize '640x480!' rose480.png
$im logo: logo480.png

seconds() {  # seconds per run of a command, averaged over $runs runs
  local start end
  start=$(date +%s.%N)
  for _ in $(seq $runs); do "$@" >/dev/null 2>&1; done
  end=$(date +%s.%N)
  echo "($end - $start) / $runs" | bc -l
}
netpbm() { pngtopnm "$1" | pnmquant 16 | ppmtopcx > "$2" 2>/dev/null; }
netpbm-fs() { pngtopnm "$1" | pnmquant -fs 16 | ppmtopcx > "$2" 2>/dev/null; }
imagemagick() { $im "$1" -dither FloydSteinberg -colors 16 "$2.png" && pngtopnm "$2.png" | ppmtopcx > "$2" 2>/dev/null; }
pngquant16() { pngquant --force --output "$2.png" 16 "$1" && pngtopnm "$2.png" | ppmtopcx > "$2" 2>/dev/null; }

printf '%-14s %-12s %16s %12s %9s\n' picture method "error per pixel" "error seen" seconds
for input in rose350 logo350 plasma350 rose480 logo480; do
  tall=
  case $input in *480) tall=--tall ;; esac
  for other in netpbm netpbm-fs imagemagick pngquant16; do
    t=$(seconds $other "$input.png" "$input-$other.pcx")
    read -r _ _ _ e1 _ _ e2 _ < <("$converter" $tall --fit stretch --compare "$input.png" "$input-$other.pcx")
    printf '%-14s %-12s %16s %12s %9.3f\n' "$input" "$other" "$e1" "$e2" "$t"
  done
  for mode in none ordered diffusion; do
    t=$(seconds "$converter" $tall --fit stretch --dither $mode "$input.png" "$input-$mode.pcx")
    read -r _ _ _ e1 _ _ e2 _ < <("$converter" $tall --fit stretch --compare "$input.png" "$input-$mode.pcx")
    printf '%-14s %-12s %16s %12s %9.3f\n' "$input" "$mode" "$e1" "$e2" "$t"
  done
done
