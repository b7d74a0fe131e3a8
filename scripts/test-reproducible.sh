#!/usr/bin/env bash
# test-reproducible.sh: builds the Debian package and the browser files twice from the same
# source, in different folders, one after the other, with a different umask, locale, time zone,
# number of jobs and home, and checks that the two give the same bytes: every .deb, and
# jigsaw16.wasm, .js, .data and the rest of web/dist (the service worker's cache name with them).
# The package and the browser builds of one round run side by side.
# When they differ it names the first differing file and leaves a diffoscope report.
# Usage: scripts/test-reproducible.sh [work-dir]   (default: build-repro/ in the source tree)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-"$top/build-repro"}
fail() { echo "test-reproducible: $*" >&2; exit 1; }
started=$(date +%s)
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# round NAME FOLDER UMASK LOCALE TZ JOBS: one package build and one browser build, each in a
# copy of the source of its own under FOLDER. The package is built without its tests, which
# change nothing in it and run elsewhere.
round() {
  local name=$1 folder=$2 mask=$3 locale=$4 zone=$5 jobs=$6
  mkdir -p "$folder/home" "$folder/web"
  "$top/scripts/copy-source.sh" "$folder/web/jigsaw16"
  (
    umask "$mask"
    export LC_ALL=$locale LANG=$locale LANGUAGE=$locale TZ=$zone HOME=$folder/home
    DEB_BUILD_OPTIONS="nocheck parallel=$jobs" "$top/scripts/build-package.sh" "$folder/package" \
      >"$folder/package.log" 2>&1 &
    package=$!
    CMAKE_BUILD_PARALLEL_LEVEL=$jobs "$folder/web/jigsaw16/scripts/build-web.sh" >"$folder/web.log" 2>&1 &
    web=$!
    status=0
    wait "$package" || { tail -n 30 "$folder/package.log" >&2; echo "test-reproducible: package build $name failed" >&2; status=1; }
    wait "$web" || { tail -n 30 "$folder/web.log" >&2; echo "test-reproducible: browser build $name failed" >&2; status=1; }
    exit "$status"
  ) || fail "round $name failed (logs in $folder)"
  echo "test-reproducible: round $name built (umask $mask, $locale, TZ=$zone, $jobs jobs, in $folder)"
}

# differences A B: the files, in name order, that one folder has and the other has not, or
# whose bytes differ.
differences() {
  local a=$1 b=$2 f
  {
    diff <(cd "$a" && find . -printf '%P\n' | LC_ALL=C sort) <(cd "$b" && find . -printf '%P\n' | LC_ALL=C sort) |
      sed -n 's/^[<>] //p'
    while IFS= read -r f; do
      if [ -L "$a/$f" ] || [ -L "$b/$f" ]; then
        [ "$(readlink "$a/$f")" = "$(readlink "$b/$f")" ] || echo "$f"
      elif [ -f "$b/$f" ]; then
        cmp -s "$a/$f" "$b/$f" || echo "$f"
      fi
    done < <(cd "$a" && find . \( -type f -o -type l \) -printf '%P\n')
  } | LC_ALL=C sort -u
}
# named LIST: "FIRST" or "FIRST (N differ: FIRST, SECOND, ...)".
named() {
  local n
  n=$(grep -c . <<<"$1")
  if [ "$n" -le 1 ]; then echo "$1"; else echo "$(head -n1 <<<"$1") ($n differ: $(paste -sd, <<<"$1" | sed 's/,/, /g'))"; fi
}

# report A B NAME: diffoscope's account of what differs, in NAME beside the rounds.
report() {
  command -v diffoscope >/dev/null || { echo "(install diffoscope for a report of what differs)"; return 0; }
  diffoscope --text "$3" "$1" "$2" >/dev/null 2>&1 || true
  echo "diffoscope's report: $3"
}

# compare A B: the packages and the browser files of two rounds; says what is the same, and
# for what differs the first differing file. Fails when anything differs.
compare() {
  local a=$1 b=$2 bad=0 deb debs_a debs_b x y where listing_a listing_b da db cache
  debs_a=$(cd "$a/package" && ls -- *.deb | LC_ALL=C sort)
  debs_b=$(cd "$b/package" && ls -- *.deb | LC_ALL=C sort)
  [ -n "$debs_a" ] || { echo "test-reproducible: round a made no .deb" >&2; return 1; }
  [ "$debs_a" = "$debs_b" ] ||
    { echo "test-reproducible: the rounds made different packages: $(echo $debs_a) and $(echo $debs_b)" >&2; return 1; }
  for deb in $debs_a; do
    if cmp -s "$a/package/$deb" "$b/package/$deb"; then
      echo "test-reproducible: $deb: identical ($(stat -c %s "$a/package/$deb") bytes, sha256 $(sha256sum "$a/package/$deb" | cut -c1-16))"
      continue
    fi
    bad=1
    x=$a/unpacked/$deb y=$b/unpacked/$deb
    rm -rf "$x" "$y"
    mkdir -p "$x" "$y"
    dpkg-deb -R "$a/package/$deb" "$x"
    dpkg-deb -R "$b/package/$deb" "$y"
    where=$(differences "$x" "$y")
    [ -z "$where" ] || where=$(named "$where")
    if [ -z "$where" ]; then
      # The same files: then their owners, modes or times in the archive.
      listing_a=$(dpkg-deb -c "$a/package/$deb") listing_b=$(dpkg-deb -c "$b/package/$deb")
      where=$(diff <(echo "$listing_a") <(echo "$listing_b") | sed -n 's/^< //p' | head -n1)
      where=${where:+"the archive's entry $where"}
    fi
    echo "test-reproducible: $deb differs between the rounds; first at ${where:-the archive itself}" >&2
    report "$a/package/$deb" "$b/package/$deb" "${a%/*}/diffoscope-$deb.txt" >&2
  done

  da=$a/web/jigsaw16/web/dist db=$b/web/jigsaw16/web/dist
  where=$(differences "$da" "$db")
  if [ -n "$where" ]; then
    bad=1
    echo "test-reproducible: web/dist differs between the rounds; first at $(named "$where")" >&2
    report "$da" "$db" "${a%/*}/diffoscope-web-dist.txt" >&2
  else
    cache=$(sed -n "s/^const BUILD = '\(.*\)';/jigsaw16-\1/p" "$da/sw.js")
    echo "test-reproducible: web/dist: identical ($(cd "$da" && find . -type f | wc -l) files; jigsaw16.wasm sha256 $(sha256sum "$da/jigsaw16.wasm" | cut -c1-16); service worker cache ${cache:-none})"
  fi
  return "$bad"
}

# First the comparison itself, on two made-up rounds with one file planted different in each
# kind: it must fail and name that file.
planted() {
  local r=$work/planted/$1
  mkdir -p "$r/tree/DEBIAN" "$r/tree/usr/share/x" "$r/package" "$r/web/jigsaw16/web/dist"
  printf 'Package: x\nVersion: 1\nArchitecture: all\nMaintainer: nobody <nobody@example.org>\nDescription: x\n' \
    >"$r/tree/DEBIAN/control"
  echo same >"$r/tree/usr/share/x/a"
  echo "$1" >"$r/tree/usr/share/x/b"
  echo same >"$r/tree/usr/share/x/c"
  SOURCE_DATE_EPOCH=0 dpkg-deb --root-owner-group -b "$r/tree" "$r/package/x_1_all.deb" >/dev/null 2>&1
  echo same >"$r/web/jigsaw16/web/dist/jigsaw16.wasm"
  echo "const BUILD = '$1';" >"$r/web/jigsaw16/web/dist/sw.js"
}
planted a
planted b
said=$(compare "$work/planted/a" "$work/planted/b" 2>&1) && fail "a planted difference passed: $said"
grep -q "x_1_all.deb differs between the rounds; first at usr/share/x/b$" <<<"$said" ||
  fail "the planted difference in the package was not named: $said"
grep -q "web/dist differs between the rounds; first at sw.js$" <<<"$said" ||
  fail "the planted difference in web/dist was not named: $said"
rm -rf "$work/planted"

a=$work/a
b=$work/other-folder/b
round a "$a" 0022 C UTC0 3
# A later time, a deeper folder, a looser umask, another locale and a zone 14 hours east.
round b "$b" 0002 C.UTF-8 JIG-14 2
compare "$a" "$b" || fail "the builds are not reproducible (both rounds kept in $work)"
echo "test-reproducible: ok ($(( $(date +%s) - started )) s)"
