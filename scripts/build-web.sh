#!/usr/bin/env bash
# build-web.sh: builds the browser version with em++ into web/dist/, a plain static folder.
# Usage: scripts/build-web.sh [build folder]   (default: build-web/ in the source tree)
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$src/build-web}"
dist="$src/web/dist"

for tool in emcmake em++ cmake; do
    command -v "$tool" >/dev/null || { echo "build-web: $tool not found (apt-get install emscripten cmake)" >&2; exit 2; }
done
# Debian's emcc runs its JavaScript parts with Node.js, which must find the packaged modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
    emcmake cmake -S "$src" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DJIGSAW_DESKTOP=OFF -DJIGSAW_TESTS=OFF -DJIGSAW_BENCH=OFF -DCMAKE_CXX_FLAGS=-fexceptions
fi

started="$(date +%s)"
status=0
cmake --build "$build" --target jigsaw16 || status=$?
out="$build/jigsaw16"
if [ "$status" -ne 0 ]; then
    # This em++ can report a failure after writing every file; accept the output only if it is new.
    for f in "$out.js" "$out.wasm" "$out.data"; do
        if [ ! -f "$f" ] || [ "$(stat -c %Y "$f")" -lt "$started" ]; then
            echo "build-web: the build failed (status $status)" >&2
            exit 1
        fi
    done
    echo "build-web: em++ reported status $status but wrote fresh output; using it" >&2
fi

rm -rf "$dist"
mkdir -p "$dist"
cp "$out.js" "$out.wasm" "$out.data" "$dist/"
cp "$src/web/index.html" "$src/web/shell.js" "$src/web/style.css" "$src/web/sw.js" "$src/web/manifest.webmanifest" "$dist/"
cp -r "$src/web/icons" "$dist/"
# This emscripten stamps the packed files with a random UUID, read only by a preload cache the
# page does not use; one made from the data's digest keeps two builds of a commit the same.
uuid="$(sha256sum "$dist/jigsaw16.data" | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/\1-\2-\3-\4-\5/')"
sed -i -E "s/\"package_uuid\":\"[0-9a-f-]{36}\"/\"package_uuid\":\"$uuid\"/" "$dist/jigsaw16.js"
# The build's name, a digest of its files: the service worker and the page carry it, and a new
# name is what makes browsers that keep the page for offline play fetch the new build.
build_id="$(cd "$dist" && find . -type f | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-16)"
sed -i "s/@JIGSAW_BUILD@/$build_id/" "$dist/sw.js" "$dist/index.html"
echo "build-web: $dist"
ls -l "$dist"
