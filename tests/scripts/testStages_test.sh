#!/usr/bin/env bash
# The last line of scripts/test.sh: stages run through scripts/testStages.sh
# with stand-in commands (passing with and without a test CTest skipped, one
# not run, one failing), and the exact summary each ending prints.
# Usage: testStages_test.sh <source-dir>
set -eu
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A build folder as CTest leaves it after a run with a skipped test.
mkdir -p "$work/build/Testing/Temporary"
cat >"$work/build/Testing/Temporary/LastTest.log" <<'LOG'
2/2 Testing: corpus_test
2/2 Test: corpus_test
Output:
----------------------------------------------------------
== looking for the corpus
corpus not found (set CORPUS_DIR): test skipped
<end of output>
LOG
cat >"$work/run.sh" <<RUN
set -eu -o pipefail
. "$source_dir/scripts/testStages.sh"
trap finish EXIT
fake_ctest() { printf 'The following tests did not run:\n\t  2 - corpus_test (Skipped)\n'; }
stage first "$work/build" fake_ctest
stage second - true
stage "no skip" "$work/build" echo "100% tests passed"
not_run third --quick
[ "\${1:-}" = fail ] && stage fourth - false
exit 0
RUN
fail() { echo "FAIL: $*"; exit 1; }
expect_last() {  # <expected summary> <run.sh argument>
  local out status=0
  out=$(bash "$work/run.sh" "$2" 2>&1) || status=$?
  last=$(tail -n 1 <<<"$out" | sed -E 's/\(([0-9]+) s/(N s/g')
  [ "$last" = "$1" ] || fail "last line: '$last', expected '$1'"
  echo "$status"
}
[ "$(expect_last "summary: first passed (N s, corpus_test skipped: corpus not found (set CORPUS_DIR): test skipped); second passed (N s); no skip passed (N s); third not run (--quick)" pass)" = 0 ] ||
  fail "a passing run does not end with status 0"
[ "$(expect_last "summary: first passed (N s, corpus_test skipped: corpus not found (set CORPUS_DIR): test skipped); second passed (N s); no skip passed (N s); third not run (--quick); fourth FAILED (N s)" fail)" = 1 ] ||
  fail "a failing run does not keep its status"
echo "test stages checks passed"
