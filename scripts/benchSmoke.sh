#!/usr/bin/env bash
# Runs each benchmark once on a tiny input: proves that the benchmarks still
# work, measures nothing. Usage: benchSmoke.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
python3 bench/mergeBench.py --smoke --build "$build" --runs 1 --files 20 --megabytes 1 --large-megabytes 2
python3 bench/generatorBench.py --smoke --build "$build" --runs 1 --objects 400 --large 2000 --sizes 200,400
if [ -x bench/allocator/run.py ]; then
  python3 bench/allocator/run.py --smoke
fi
