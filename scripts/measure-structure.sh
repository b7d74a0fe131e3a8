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

# Writable data (initialised or not, file-local or not) defined by each library, read by section
# so that constant tables of pointers (.data.rel.ro) do not count; the compiler's own objects
# (vtables, type data, guard variables) are not the program's state. A library's record (a
# pc::MachineRecord, by convention named `g`, made fresh by every Boot) is counted apart.
writable=$(for lib in "${upper[@]}"; do
  objdump -t -C "$build/lib$lib.a" 2>/dev/null |
    awk -v lib="$lib" '$0 ~ / O / {
      for (i = 1; i <= NF; i++) if ($i == "O") break
      sec = $(i + 1)
      if (sec !~ /^\.(data|bss|tdata|tbss)/ || sec ~ /^\.data\.rel\.ro/) next
      name = ""
      for (j = i + 3; j <= NF; j++) name = name (name == "" ? "" : " ") $j
      print lib ": " name
    }'
done | grep -v -e 'guard variable' -e 'vtable for' -e 'typeinfo' -e 'DW\.ref\.' -e '\.hidden' | sort -u)
records=$(printf '%s\n' "$writable" | grep -E '::g$' || true)
globals=$(printf '%s\n' "$writable" | grep -vE '::g$' | grep . || true)
echo "library records (made fresh by each Boot): $(printf '%s\n' "$records" | grep -c . || true)"
[ "$list" = --list ] && printf '%s\n' "$records" | sed 's/^/  /'
echo "writable globals above platform/ outside the records: $(printf '%s\n' "$globals" | grep -c . || true)"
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
