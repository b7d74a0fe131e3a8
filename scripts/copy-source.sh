#!/usr/bin/env bash
# copy-source.sh: copies what the source tree holds into DEST (in a git checkout: its files,
# committed or not, but nothing git ignores, such as the build folders in it).
# Usage: scripts/copy-source.sh DEST
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dest=$1
mkdir -p "$dest"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done |
    tar --null --no-recursion -T - -cf -) | tar -xf - -C "$dest"
else
  tar -C "$top" --exclude='./build*' --exclude=./web/dist --exclude=node_modules -cf - . | tar -xf - -C "$dest"
fi
