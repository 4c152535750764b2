#!/usr/bin/env bash
# Checks that every C and C++ source is formatted by the repository's
# .clang-format (clang-format 14, the version the tree is formatted with) and
# that no source, build file or script has trailing blanks, tabs for
# indentation or a missing final line end. Fixtures (testdata/, tests/golden/)
# are left out: their bytes are what the tests feed the tool.
# Usage: formatCheck.sh [--fix]
set -eu
cd "$(dirname "$0")/.."
format=clang-format-14
command -v $format >/dev/null || { echo "the format check needs clang-format-14 (Debian package clang-format-14)" >&2; exit 1; }

sources=$(git ls-files '*.cpp' '*.h' '*.c' | grep -v -E '(^|/)testdata/|^tests/golden/' || true)
if [ "${1:-}" = "--fix" ]; then
  echo "$sources" | xargs $format -i
  exit 0
fi

status=0
report=$(mktemp)
if ! echo "$sources" | xargs $format --dry-run --Werror 2>"$report"; then
  echo "these files are not formatted (scripts/formatCheck.sh --fix formats them):"
  grep -E '^[^ :]+:[0-9]+:[0-9]+: (warning|error):' "$report" | cut -d: -f1 | sort -u
  status=1
fi
rm -f "$report"

# Documents are left out too: their samples quote program output byte for
# byte, blanks and tabs included.
texts=$(git ls-files '*.cpp' '*.h' '*.c' '*.cmake' '*.txt' '*.sh' '*.py' '*.json' '*.in' '.ci/run' \
        | grep -v -E '(^|/)testdata/|^tests/golden/|^fuzz/corpus/' || true)
for file in $texts; do
  if grep -n -E '[[:blank:]]+$' "$file" >/dev/null; then
    echo "$file: trailing blanks on lines $(grep -n -E '[[:blank:]]+$' "$file" | cut -d: -f1 | head -5 | tr '\n' ' ')"
    status=1
  fi
  if grep -n -P '^\t' "$file" >/dev/null && [[ "$file" != *Makefile* ]]; then
    echo "$file: a line indented with a tab"
    status=1
  fi
  if [ -s "$file" ] && [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo "$file: no line end at the end"
    status=1
  fi
done
exit $status
