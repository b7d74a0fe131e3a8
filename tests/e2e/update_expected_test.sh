#!/usr/bin/env bash
# update_expected_test.sh: scripts/update-expected.sh over copies of two scenarios: it takes new
# files for the one that differs, names it and the file, leaves the other alone, and refuses
# once nothing differs.
#   update_expected_test.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for s in bad-help-long-lines start-hercules; do cp -R "$src/tests/e2e/$s" "$tmp/$s"; done
cp -R "$tmp" "$tmp.orig"
trap 'rm -rf "$tmp" "$tmp.orig"' EXIT

# A stale screenshot and a stale exit code in one scenario.
cp "$tmp/bad-help-long-lines/expected/paged.png" "$tmp/bad-help-long-lines/expected/help.png"
echo 9 >"$tmp/bad-help-long-lines/expected/exitcode"
out=$(SCENARIOS=$tmp bash "$src/scripts/update-expected.sh" "$build") || fail "refused a stale scenario: $out"
grep -q '^bad-help-long-lines:' <<<"$out" || fail "did not name the scenario: $out"
grep -q 'changed help.png' <<<"$out" || fail "did not name the screenshot: $out"
grep -q 'changed exitcode' <<<"$out" || fail "did not name the exit code: $out"
if grep -q 'start-hercules' <<<"$out"; then fail "named a scenario that matched: $out"; fi
diff -r "$tmp.orig" "$tmp" || fail "the new expected files are not what the program gives"

if out=$(SCENARIOS=$tmp bash "$src/scripts/update-expected.sh" "$build" 2>&1); then
  fail "took new files when nothing differed: $out"
fi
grep -q 'nothing to take' <<<"$out" || fail "no reason given for refusing: $out"
echo PASS
