#!/usr/bin/env bash
# Configures and builds fendro, then merges the demo application in examples/.
set -eu
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
examples/mergeExample.sh build/launcher/fendro build/example
