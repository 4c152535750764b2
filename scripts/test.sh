#!/usr/bin/env bash
# Configures, builds and runs the whole test suite: the format check, the
# release build, the sanitizer build (address and undefined behaviour), every test binary under
# valgrind memcheck, a bounded run of each fuzz target, and a smoke run of
# each benchmark on a tiny input.
#
# The real-client tests need the Motif UIL compiler (Debian package uil); the
# allocator's memory-checker tests valgrind (package valgrind); the
# build-system tests Ninja, make and Python 3; the packaging test
# dpkg-shlibdeps, file, pkg-config, man and lintian; the format check
# clang-format-14; the include graphs Graphviz's dot (package graphviz); the
# fuzz targets clang 14 with its runtime:
# installed here when missing and run as root, otherwise named in one line.
# Usage: scripts/test.sh [--quick]   (--quick: the release build's tests only)
set -eu
cd "$(dirname "$0")/.."

need=()
command -v uil >/dev/null || need+=(uil)
# valgrind: its client-request header is built into the allocator, and the
# memory-checker tests of every build run hosts under it.
command -v valgrind >/dev/null || need+=(valgrind)
command -v ninja >/dev/null || need+=(ninja-build)
command -v make >/dev/null || need+=(make)
# The dependency file's names read back by make and ninja: a Python script.
command -v python3 >/dev/null || need+=(python3)
command -v lintian >/dev/null || need+=(lintian)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v file >/dev/null || need+=(file)
command -v pkg-config >/dev/null || need+=(pkg-config)
command -v man >/dev/null || need+=(man-db)
# The benchmarks' smoke run: peak memory through GNU time, write calls
# through strace.
[ -x /usr/bin/time ] || need+=(time)
command -v strace >/dev/null || need+=(strace)
# fendro --graph: every graph of the golden cases goes through dot.
command -v dot >/dev/null || need+=(graphviz)
# The format check: the version the tree is formatted with.
command -v clang-format-14 >/dev/null || need+=(clang-format-14)
if [ "${1:-}" != "--quick" ]; then
  command -v clang++-14 >/dev/null || need+=(clang-14)
  # The fuzzer runtime sits in clang's own resource folder.
  command -v clang-14 >/dev/null &&
    [ -e "$(clang-14 -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ] ||
    need+=(libclang-rt-14-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "the tests need these Debian packages: sudo apt-get install ${need[*]}" >&2
  fi
fi

# The cheapest check first: sources formatted, no stray blanks.
scripts/formatCheck.sh
cmake --workflow --preset default
[ "${1:-}" = "--quick" ] && exit 0
scripts/benchSmoke.sh build
cmake --workflow --preset asan
cmake --workflow --preset valgrind
scripts/fuzzSmoke.sh
