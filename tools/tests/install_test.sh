#!/usr/bin/env bash
# install_test.sh: installs the build into a fresh prefix and starts the launcher as the desktop would.
# Usage: install_test.sh BUILD-DIR SOURCE-DIR WORK-DIR [GAMES-DIR]   (GAMES-DIR: bin, or games as Debian has it)
set -euo pipefail
build=$1 source=$2 work=$3 games=${4:-bin}
rm -rf "$work"
mkdir -p "$work"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
p=$work/prefix
for f in "$games/jigsaw16" "$games/jigsaw16-convert" "$games/jigsaw16-launch" share/applications/jigsaw16.desktop \
         share/icons/hicolor/64x64/apps/jigsaw16.png share/jigsaw16/QUINEL.CPX share/jigsaw16/QUIPUZ.CPX; do
  [ -e "$p/$f" ] || fail "$f was not installed"
done
for f in "$source"/data/*.HLP "$source"/data/*.CPX; do
  cmp -s "$f" "$p/share/jigsaw16/$(basename "$f")" || fail "$(basename "$f") missing or changed in share/jigsaw16"
done
for f in "$source"/pictures/*.PCX; do
  cmp -s "$f" "$p/share/jigsaw16/pictures/$(basename "$f")" || fail "sample $(basename "$f") missing or changed"
done
[ -x "$p/$games/jigsaw16-launch" ] || fail "the launcher is not executable"
grep -q '^Exec=jigsaw16-launch' "$p/share/applications/jigsaw16.desktop" || fail "the desktop entry does not start the launcher"
grep -q '^Icon=jigsaw16$' "$p/share/applications/jigsaw16.desktop" || fail "the desktop entry names no icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$p/share/applications/jigsaw16.desktop"; fi

# The launcher with a stand-in game that tells where it was started and with what.
mkdir -p "$work/bin"
cp "$p/$games/jigsaw16-launch" "$work/bin/"
rm -f "$work/bin/jigsaw16"
printf '#!/bin/sh\npwd > "%s/started-in"\necho "$@" > "%s/arguments"\n' "$work" "$work" > "$work/bin/jigsaw16"
chmod +x "$work/bin/jigsaw16"
ln -s "$p/share" "$work/share"
home=$work/home
folder=$home/.local/share/jigsaw16/pictures
# The first start on a disk that takes no file over 50 KiB (a full disk, as a file-size limit):
# the larger samples cannot be copied, none is left cut short, and the game starts all the same.
(cd / && ulimit -f 50 && HOME=$home XDG_DATA_HOME= "$work/bin/jigsaw16-launch" /N)
[ "$(cat "$work/started-in")" = "$folder" ] || fail "the game started in $(cat "$work/started-in"), not $folder"
[ "$(cat "$work/arguments")" = "/N" ] || fail "arguments were not passed on"
copied=0
for f in "$source"/pictures/*.PCX; do
  g=$folder/$(basename "$f")
  [ ! -e "$g" ] || cmp -s "$f" "$g" || fail "a full disk left $(basename "$f") cut short"
  [ ! -e "$g" ] || copied=$((copied + 1))
done
[ "$copied" -gt 0 ] && [ "$copied" -lt "$(ls "$source"/pictures/*.PCX | wc -l)" ] ||
  fail "the file-size limit did not keep some samples out ($copied copied)"
# The next start fills in the missing ones.
rm -f "$work/started-in"
(cd / && HOME=$home XDG_DATA_HOME= "$work/bin/jigsaw16-launch" /N)
[ -s "$work/started-in" ] || fail "the second start did not start the game"
for f in "$source"/pictures/*.PCX; do
  cmp -s "$f" "$folder/$(basename "$f")" || fail "the second start did not fill in $(basename "$f")"
done
# A second start keeps what the player did in the folder.
echo "the player's own" > "$folder/VALLEY.PCX"
rm "$folder/CITY.PCX"
(cd / && HOME=$home XDG_DATA_HOME= "$work/bin/jigsaw16-launch")
[ "$(cat "$folder/VALLEY.PCX")" = "the player's own" ] || fail "a second start overwrote the player's file"
[ ! -e "$folder/CITY.PCX" ] || fail "a second start put back a picture the player removed"
# Photos put in the folder become pictures before the game starts; a bad one is reported and
# the game starts all the same.
cp "$p/$games/jigsaw16-convert" "$work/bin/"
cp "$source/docs/menu.png" "$folder/My photo.png"
echo "not a picture" > "$folder/broken.jpg"
rm -f "$work/started-in"
said=$(cd / && HOME=$home XDG_DATA_HOME= "$work/bin/jigsaw16-launch")
[ -s "$work/started-in" ] || fail "a bad photo kept the game from starting"
grep -q '^jigsaw16-convert: \[1/2\] My photo.png -> MYPHOTO.PCX$' <<<"$said" || fail "no line for the photo: $said"
grep -q '^jigsaw16-convert: \[2/2\] broken.jpg: .*; skipped$' <<<"$said" || fail "no line for the bad photo: $said"
[ -s "$folder/MYPHOTO.PCX" ] || fail "the photo was not converted"
cmp -s "$source/docs/menu.png" "$folder/My photo.png" || fail "the photo was changed"
rm -rf "$work"
echo "install test: ok"
