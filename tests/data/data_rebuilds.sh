#!/usr/bin/env bash
# data_rebuilds.sh: the title screens and help files are a real dependency of the build.
#   data_rebuilds.sh SOURCE-DIR BUILD-DIR JIGSAW16
# First, every file of data/ is the one beside the program in BUILD-DIR. Then a scratch
# project built with the same rule (cmake/data.cmake) over a copy of data/: a changed help
# file is copied by the next build, the game started there shows the new text, and a build
# with nothing changed does nothing.
set -euo pipefail
src=$(realpath "$1")
bin=$(realpath "$2")
exe=$(realpath "$3")
fail() { echo "FAIL: $*"; exit 1; }

for f in "$src"/data/*; do
  cmp -s "$f" "$bin/$(basename "$f")" || fail "$(basename "$f") beside the program is not data/'s"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/project" "$tmp/play"
cp -R "$src/data" "$tmp/project/data"
cat >"$tmp/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(data_rebuilds NONE)
include($src/cmake/data.cmake)
jigsaw_copy_data(data \${CMAKE_CURRENT_SOURCE_DIR}/data \${CMAKE_CURRENT_BINARY_DIR}/prog)
CMAKE
cmake -S "$tmp/project" -B "$tmp/build" -G Ninja >/dev/null
build() { cmake --build "$tmp/build"; }
build >/dev/null

# The help window the game opens from the title-less start, taken as a screenshot.
cat >"$tmp/help.txt" <<'SCRIPT'
type h
screenshot help
key Esc
type q
type y
SCRIPT
help_shot() {  # PROGRAM-DIR CAPTURE-DIR
  mkdir -p "$2"
  (cd "$tmp/play" && "$exe" --headless --script "$tmp/help.txt" --capture "$2" \
    --program-dir "$1" /N >/dev/null 2>&1) || true
  [ -f "$2/help.png" ] || fail "no help screenshot from $1"
}
help_shot "$tmp/build/prog" "$tmp/before"

# The same length, so the file's line count and layout stay valid.
sed -i 's/GENERAL HELP/CHANGED HELP/' "$tmp/project/data/GENERAL.HLP"
grep -q 'CHANGED HELP' "$tmp/project/data/GENERAL.HLP" || fail "the help file has no title to change"
out=$(build)
grep -q 'GENERAL.HLP' <<<"$out" || fail "the changed help file was not copied again: $out"
if grep -q 'BOX.HLP' <<<"$out"; then fail "an unchanged help file was copied again: $out"; fi
cmp -s "$tmp/project/data/GENERAL.HLP" "$tmp/build/prog/GENERAL.HLP" || fail "the copy is stale"

help_shot "$tmp/build/prog" "$tmp/after"
help_shot "$tmp/project/data" "$tmp/direct"
cmp -s "$tmp/before/help.png" "$tmp/after/help.png" && fail "the game still shows the old help text"
cmp -s "$tmp/direct/help.png" "$tmp/after/help.png" || fail "the game does not show the changed help file"

out=$(build)
grep -q 'no work to do' <<<"$out" || fail "a build with nothing changed did work: $out"
echo "PASS"
