#!/usr/bin/env bash
# Configures, builds and runs the whole test suite: the release build, the
# sanitizer build (address and undefined behaviour), every test binary under
# valgrind memcheck, a bounded run of each fuzz target, and a smoke run of
# each benchmark on a tiny input.
#
# The real-client tests need the Motif UIL compiler (Debian package uil), the
# fuzz targets clang 14 with its runtime: installed here when missing and run
# as root, otherwise named in one line.
# Usage: scripts/test.sh [--quick]   (--quick: the release build's tests only)
set -eu
cd "$(dirname "$0")/.."

need=()
command -v uil >/dev/null || need+=(uil)
# The benchmarks' smoke run: peak memory through GNU time, write calls
# through strace.
[ -x /usr/bin/time ] || need+=(time)
command -v strace >/dev/null || need+=(strace)
if [ "${1:-}" != "--quick" ]; then
  command -v valgrind >/dev/null || need+=(valgrind)
  command -v clang++-14 >/dev/null || need+=(clang-14)
  [ -e /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a ] ||
    ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need+=(libclang-rt-14-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "the tests need these Debian packages: sudo apt-get install ${need[*]}" >&2
  fi
fi

cmake --workflow --preset default
[ "${1:-}" = "--quick" ] && exit 0
scripts/benchSmoke.sh build
cmake --workflow --preset asan
cmake --workflow --preset valgrind
scripts/fuzzSmoke.sh
