#!/usr/bin/env bash
# Builds only what the demo application in examples/ needs: the library and
# the two commands (no tests, so GoogleTest is not needed), then the demo
# itself, merged and, when the Motif UIL compiler is there, compiled.
set -eu
cd "$(dirname "$0")/.."
cmake --preset example >/dev/null
cmake --build --preset example
out=build-example/examples/app
echo "merged example: $out/merged.uil (line map: $out/merged.linemap)"
if [ -e "$out/demo.uid" ]; then
  echo "compiled with uil into $out/demo.uid"
else
  echo "not compiled: the Motif UIL compiler is missing (Debian package uil)"
fi
