# The stages of scripts/test.sh and the line that sums them up, sourced by
# it (and by its test). Each stage runs a command with its output shown and
# kept; the summary, printed by finish on the way out however the run ends,
# names every stage: passed (with the seconds and each test CTest skipped,
# with the last line that test printed), FAILED, or not run and why.
# shellcheck shell=bash

# The summary: one entry per stage, printed last however the run ends.
summary=()
stage_name=""
log=$(mktemp)
finish() {
  local status=$?
  if [ -n "$stage_name" ]; then
    summary+=("$stage_name FAILED ($((SECONDS - stage_start)) s)")
  fi
  rm -f "$log"
  local joined="" entry
  for entry in "${summary[@]}"; do
    joined+="${joined:+; }$entry"
  done
  echo "summary: $joined"
  exit "$status"
}
# The tests a CTest run skipped, each with the last line it printed (its
# reason), from the run's log and the build folder's record of the tests.
skipped_tests() {  # <build-dir>
  local name reason
  # No skipped test is no failure of the stage.
  { grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true; } | sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/' |
    while read -r name; do
      reason=$(awk -v name="$name" '
        $0 ~ "Testing: " name "$" { found = 1 }
        found && /^Output:/ { getline; output = 1; next }
        output && /^<end of output>/ { print last; exit }
        output && NF { last = $0 }' "$1/Testing/Temporary/LastTest.log")
      printf ', %s skipped: %s' "$name" "${reason:-no reason given}"
    done
}

stage() {  # <name> <ctest build dir or -> <command...>
  stage_name=$1
  local build=$2
  shift 2
  stage_start=$SECONDS
  "$@" 2>&1 | tee "$log"
  local note=""
  [ "$build" = - ] || note=$(skipped_tests "$build")
  summary+=("$stage_name passed ($((SECONDS - stage_start)) s$note)")
  stage_name=""
}

not_run() {  # <name> <why>
  summary+=("$1 not run ($2)")
}

