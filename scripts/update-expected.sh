#!/usr/bin/env bash
# update-expected.sh: takes new expected files for every end-to-end scenario whose run differs
# from them, and says which scenarios and files changed; refuses when none differs.
# Usage: scripts/update-expected.sh BUILD-DIR [SCENARIO...]   (default: every scenario)
# `cmake --build BUILD-DIR --target update-expected` builds first, then runs this.
# JOBS sets how many scenarios run at once (default 4); SCENARIOS, the folder of scenarios
# (default tests/e2e). Review the changes before committing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:?usage: update-expected.sh BUILD-DIR [SCENARIO...]}")
shift
exe=$build/jigsaw16
scenarios=$(realpath "${SCENARIOS:-$top/tests/e2e}")
[ -x "$exe" ] || { echo "update-expected: no $exe (build first)" >&2; exit 2; }

dirs=()
if [ $# -gt 0 ]; then
  for name in "$@"; do
    d=$scenarios/$(basename "$name")
    [ -f "$d/script.txt" ] || { echo "update-expected: no scenario $name" >&2; exit 2; }
    dirs+=("$d")
  done
else
  for s in "$scenarios"/*/script.txt; do dirs+=("$(dirname "$s")"); done
fi

# Which scenarios differ: a plain comparing run of each.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' "${dirs[@]}" |
  xargs -P"${JOBS:-4}" -I{} sh -c \
    'bash "$1/tests/e2e/run_scenario.sh" "$2" "$3" >/dev/null 2>&1 || basename "$3" >>"$4/differ"' \
    _ "$top" "$exe" {} "$work"
if [ ! -s "$work/differ" ]; then
  echo "update-expected: all ${#dirs[@]} scenarios match their expected files; nothing to take" >&2
  exit 1
fi

sort -o "$work/differ" "$work/differ"
while read -r name; do
  dir=$scenarios/$name
  rm -rf "$work/old"
  if [ -d "$dir/expected" ]; then cp -R "$dir/expected" "$work/old"; else mkdir "$work/old"; fi
  UPDATE=1 bash "$top/tests/e2e/run_scenario.sh" "$exe" "$dir" >/dev/null 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  echo "$name:"
  # Added, removed and changed files of expected/, by their path in it.
  (cd "$work/old" && find . -type f | sed 's|^\./||' | sort) >"$work/before"
  (cd "$dir/expected" && find . -type f | sed 's|^\./||' | sort) >"$work/after"
  comm -13 "$work/before" "$work/after" | sed 's/^/  added   /'
  comm -23 "$work/before" "$work/after" | sed 's/^/  removed /'
  comm -12 "$work/before" "$work/after" | while read -r f; do
    cmp -s "$work/old/$f" "$dir/expected/$f" || echo "  changed $f"
  done
done <"$work/differ"
echo "updated $(wc -l <"$work/differ") of ${#dirs[@]} scenarios; review them before committing"
