#!/usr/bin/env bash
# test-package.sh: builds the Debian source and binary packages from debian/ (tests run by
# dh_auto_test), validates them (lintian on the .changes, the desktop entry, the AppStream
# metainfo), unpacks the package into a temporary root and plays the game from there: its
# version, the autopkgtest, a headless game through the launcher's first start in a temporary home.
# Usage: scripts/test-package.sh [build-dir]   (default: build-package/ in the source tree)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build-package"}
fail() { echo "test-package: $*" >&2; exit 1; }

. "$top/scripts/packages.sh"
mapfile -t missing < <(missing_packages lintian desktop-file-utils appstream)
export JIGSAW_EXTRA_PACKAGES="${JIGSAW_EXTRA_PACKAGES:-} ${missing[*]}"

started=$(date +%s)
deb=$("$top/scripts/build-package.sh" "$build")
[ -f "$deb" ] || fail "no package at $deb"
version=$(dpkg-deb -f "$deb" Version)
echo "test-package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the dependencies were not computed from the binaries"

# Source and binary packages: any tag down to pedantic notes fails, unless debian/ overrides it
# with a reason (lintian's own notice about running as root is no tag).
changes=${deb%.deb}.changes
[ -f "$changes" ] || fail "no $(basename "$changes") beside the package"
report=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$changes" 2>&1) ||
  { echo "$report" >&2; fail "lintian has something to say about $(basename "$changes")"; }
grep -v 'running with root privileges' <<<"$report" || echo "test-package: lintian (pedantic, with notes): nothing to say"

# apt can install it here: every dependency is known to the system's package lists.
apt-get install -s "$deb" >/dev/null || fail "apt-get cannot install $(basename "$deb")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/jigsaw16.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/io.github.jigsaw16.metainfo.xml" \
  || fail "the metainfo is not valid"
for page in man6/jigsaw16.6.gz man6/jigsaw16-launch.6.gz man1/jigsaw16-convert.1.gz; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page" 2>&1 >/dev/null) || fail "man $page failed"
  [ -z "$out" ] || fail "man $page: $out"
done
for size in 16 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/jigsaw16.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no $size x $size icon"
done

# The installed game, nothing of the source tree or build on its path.
game=$root/usr/games/jigsaw16
[ "$("$game" --version)" = "jigsaw16 $version" ] || fail "jigsaw16 --version says '$("$game" --version)'"
# The autopkgtests as autopkgtest runs them (from the source tree, a fresh temporary folder each),
# on the unpacked package in place of the installed one.
tests=$(sed -n 's/^Tests: *//p' "$top/debian/tests/control")
for t in $tests; do
  mkdir "$work/autopkgtest-$t"
  (cd "$top" && env -i PATH=/usr/bin:/bin HOME="$work" AUTOPKGTEST_TMP="$work/autopkgtest-$t" \
    JIGSAW16_GAMES="$root/usr/games" "debian/tests/$t") || fail "the autopkgtest $t failed"
done
"$root/usr/games/jigsaw16-convert" "$top/tests/e2e/docs-screenshots/expected/menu.png" "$work/MENU.PCX" \
  || fail "the converter failed"

# The launcher's first start fills a new home with the samples, and a short game is saved there.
home=$work/home
cat >"$work/play.txt" <<'SCRIPT'
sleep 200
screenshot title
key Space
key Space
type l
key Enter
key Enter
key Enter
key Enter
type s
key Enter
key Enter
screenshot saved
SCRIPT
status=0
(cd / && env -i PATH=/usr/bin:/bin HOME="$home" "$root/usr/games/jigsaw16-launch" \
  --script "$work/play.txt" --capture "$work/shots") || status=$?
[ "$status" -eq 125 ] || fail "the headless game ended with status $status, not 125 (script used up)"
folder=$home/.local/share/jigsaw16/pictures
for f in "$top"/pictures/*.PCX; do
  cmp -s "$f" "$folder/$(basename "$f")" || fail "the first start did not copy $(basename "$f")"
done
[ "$(stat -c %s "$folder/CITY.PZF" 2>/dev/null)" = 2052 ] || fail "the game saved no CITY.PZF in $folder"
# The title screen comes from the unpacked root's data, and looks as the end-to-end test has it.
cmp -s "$work/shots/title.png" "$top/tests/e2e/docs-screenshots/expected/title.png" \
  || fail "the title screen differs from tests/e2e/docs-screenshots/expected/title.png"
[ -s "$work/shots/saved.png" ] || fail "no screenshot of the saved game"

# A photo put in the folder becomes a picture at the next start, by the packaged converter.
cp "$top/tests/e2e/docs-screenshots/expected/menu.png" "$folder/photo.png"
: >"$work/empty.txt"
status=0
(cd / && env -i PATH=/usr/bin:/bin HOME="$home" "$root/usr/games/jigsaw16-launch" --script "$work/empty.txt" /N \
  >/dev/null) || status=$?
[ "$status" -eq 125 ] || fail "the second start ended with status $status"
[ -f "$folder/PHOTO.PCX" ] || fail "the launcher did not convert a photo put in the folder"
[ -f "$folder/CITY.PZF" ] || fail "the second start lost the save"

echo "test-package: ok ($(( $(date +%s) - started )) s)"
