#!/usr/bin/env bash
# measure-structure.sh: figures a clean-up can be judged by: mutable globals in the layers
# above the machine, functions longer than 80 lines, and the repeated code `duplicates` lists.
# Usage: scripts/measure-structure.sh BUILD-DIR [--list]
# BUILD-DIR is a configured and built tree (the globals are read from its static libraries).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: measure-structure.sh BUILD-DIR [--list]}
list=${2:-}
upper=(dosutil input picture sound toolkit dialogs game)

# Writable data (initialised or not, file-local or not) defined by each library; the
# compiler's own objects (vtables, type data, guard variables) are not the program's state.
globals=$(for lib in "${upper[@]}"; do
  nm -C --defined-only "$build/lib$lib.a" 2>/dev/null |
    awk -v lib="$lib" '$2 ~ /^[BbDdSs]$/ { $1 = ""; $2 = ""; sub(/^ +/, ""); print lib ": " $0 }'
done | grep -v -e 'guard variable' -e 'vtable for' -e 'typeinfo' | sort -u)
echo "globals above platform/: $(printf '%s\n' "$globals" | grep -c . || true)"
[ "$list" = --list ] && printf '%s\n' "$globals" | sed 's/^/  /'

# Function definitions by their first and last line.
long=$(ctags -R --languages=C++ --kinds-C++=f --fields=+ne -o - "$top/src" 2>/dev/null |
  awk -F'\t' -v top="$top/" '{
    line = 0; end = 0
    for (i = 4; i <= NF; i++) {
      if ($i ~ /^line:/) line = substr($i, 6)
      if ($i ~ /^end:/) end = substr($i, 5)
    }
    n = end - line + 1
    file = $2; sub(top, "", file)
    if (n > 80) printf "%4d %s:%d %s\n", n, file, line, $1
  }' | sort -rn)
echo "functions over 80 lines in src/: $(printf '%s\n' "$long" | grep -c . || true)"
[ "$list" = --list ] && printf '%s\n' "$long" | sed 's/^/  /'

if command -v duplicates >/dev/null; then
  echo "duplicates: $(duplicates --repo "$top" --seconds 120 | head -1)"
fi
