#!/usr/bin/env bash
# Builds the fuzz targets (clang 14, libFuzzer) and runs each for a bounded
# time on its seed corpus; any finding fails. New inputs go to a scratch
# folder, so the committed corpus stays as it is.
# Usage: fuzzSmoke.sh [seconds per target, default 60]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-${FENDRO_FUZZ_SECONDS:-60}}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for fuzzer in build-fuzz/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  mkdir -p "$scratch/$name"
  echo "== fuzzing $name for $seconds s"
  if ! (cd "$scratch" && "$OLDPWD/$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
          -print_final_stats=1 "$scratch/$name" "$OLDPWD/fuzz/corpus/$name" >"$scratch/$name.log" 2>&1); then
    echo "FINDING in $name:"; tail -n 60 "$scratch/$name.log"; status=1
  else
    grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$scratch/$name.log" | tail -n 2
  fi
done
exit $status
