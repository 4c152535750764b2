#!/usr/bin/env bash
# Merges the demo application into <out-dir>/merged.uil and, when the Motif
# UIL compiler is there, compiles it to <out-dir>/demo.uid.
# Usage: mergeExample.sh <fendro> <out-dir> [--require-uil]
set -eu
fendro=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
cd "$(dirname "$0")/app"
# strings.uil lives in shared/ and is found only through -Ishared; the form
# descriptions and their handler files are found through -Iforms.
"$fendro" -Ishared -Iforms main.uil "$out/merged.uil"
if command -v uil >/dev/null; then
  uil -o "$out/demo.uid" "$out/merged.uil"
  echo "compiled with uil into $out/demo.uid"
elif [ "${3:-}" = "--require-uil" ]; then
  echo "the Motif UIL compiler is missing: install the Debian package uil" >&2
  exit 1
fi
echo "merged example: $out/merged.uil"
