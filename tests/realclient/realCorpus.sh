#!/usr/bin/env bash
# Every UIL file of the real corpus that the Motif UIL compiler accepts as it
# stands must still be accepted after the merge, run from the file's folder.
# Usage: realCorpus.sh <fendro> [corpus-dir]
set -u
fendro=$1
. "$(dirname "$0")/corpusDir.sh" "${2:-}"
if ! command -v uil >/dev/null; then
  echo "the Motif UIL compiler is missing: install the Debian package uil"
  exit 1
fi
# The one file the merge cannot keep: it writes include file ("periodic_l.uil");
# and the rules take "(" as the quote.
expected_failures="demos/programs/periodic/periodic.uil"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
accepted=0 kept=0 failed=0
while IFS= read -r -d '' file; do
  relative=${file#"$corpus"/motif/}
  dir=$(dirname "$file")
  name=$(basename "$file")
  (cd "$dir" && uil -o "$work/original.uid" "$name" >/dev/null 2>&1) || continue
  accepted=$((accepted + 1))
  if (cd "$dir" && "$fendro" "$name" "$work/merged.uil" 1 >"$work/merge.log" 2>&1) &&
     (cd "$dir" && uil -o "$work/merged.uid" "$work/merged.uil" >"$work/uil.log" 2>&1); then
    kept=$((kept + 1))
    case " $expected_failures " in *" $relative "*)
      echo "UNEXPECTED PASS: $relative"; failed=$((failed + 1)) ;; esac
  else
    case " $expected_failures " in
      *" $relative "*) echo "expected failure: $relative" ;;
      *) echo "FAIL: $relative"; cat "$work/merge.log" "$work/uil.log" 2>/dev/null | tail -n 5
         failed=$((failed + 1)) ;;
    esac
  fi
done < <(find "$corpus" -name '*.uil' -print0 | sort -z)
echo "$accepted files accepted by uil as they stand; $kept still accepted after the merge"
[ "$failed" -eq 0 ] && [ "$accepted" -gt 0 ]
