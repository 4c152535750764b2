#!/usr/bin/env bash
# Configures, builds and runs the whole test suite: the format check, the
# release build, a smoke run of each benchmark on a tiny input, the
# sanitizer build (address and undefined behaviour), every test binary under
# valgrind memcheck, and a bounded run of each fuzz target. The last line
# sums up each stage: passed (with the tests skipped, and why), failed, or
# not run, and its seconds.
#
# The real-client tests need the Motif UIL compiler (Debian package uil); the
# allocator's memory-checker tests valgrind (package valgrind); the
# build-system tests Ninja, make and Python 3; the packaging test
# dpkg-shlibdeps, file, pkg-config, man and lintian; the format check
# clang-format-14; the include graphs Graphviz's dot (package graphviz); the
# fuzz targets clang 14 with its runtime. Run as root, the script installs
# those that are missing (naming them first, without recommended packages
# and without upgrading what is installed); otherwise, or with --no-install,
# it names them in one line and runs without them.
# Usage: scripts/test.sh [--quick] [--no-install]
#   --quick       the format check and the release build's tests only
#   --no-install  install nothing, only name what is missing
set -eu -o pipefail
cd "$(dirname "$0")/.."

quick=false
install=true
for arg in "$@"; do
  case "$arg" in
    --quick) quick=true ;;
    --no-install) install=false ;;
    *) echo "usage: scripts/test.sh [--quick] [--no-install]" >&2; exit 2 ;;
  esac
done

need=()    # Debian packages
needed=()  # the same, each with what needs it
want() {   # <package> <what needs it>
  need+=("$1")
  needed+=("$1 ($2)")
}
command -v uil >/dev/null || want uil "the real-client tests"
# valgrind: its client-request header is built into the allocator, and the
# memory-checker tests of every build run hosts under it.
command -v valgrind >/dev/null || want valgrind "the memory-checker tests"
command -v ninja >/dev/null || want ninja-build "the build-system tests"
command -v make >/dev/null || want make "the build-system tests"
# The dependency file's names read back by make and ninja: a Python script.
command -v python3 >/dev/null || want python3 "the dependency-file and benchmark scripts"
command -v lintian >/dev/null || want lintian "the packaging test"
command -v dpkg-shlibdeps >/dev/null || want dpkg-dev "the packaging test"
command -v file >/dev/null || want file "the packaging test"
command -v pkg-config >/dev/null || want pkg-config "the packaging test"
command -v man >/dev/null || want man-db "the packaging test"
# The benchmarks' smoke run: peak memory through GNU time, write calls
# through strace.
[ -x /usr/bin/time ] || want time "the benchmark smoke run"
command -v strace >/dev/null || want strace "the benchmark smoke run"
# fendro --graph: every graph of the golden cases goes through dot.
command -v dot >/dev/null || want graphviz "the include-graph tests"
# The format check: the version the tree is formatted with.
command -v clang-format-14 >/dev/null || want clang-format-14 "the format check"
if ! $quick; then
  command -v clang++-14 >/dev/null || want clang-14 "the fuzz targets"
  # The fuzzer runtime sits in clang's own resource folder.
  command -v clang-14 >/dev/null &&
    [ -e "$(clang-14 -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ] ||
    want libclang-rt-14-dev "the fuzz targets"
fi
if [ ${#need[@]} -gt 0 ]; then
  list=$(IFS=,; echo "${needed[*]}" | sed 's/,/, /g')
  if $install && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "scripts/test.sh: installing the Debian packages the tests need: $list"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-upgrade \
      "${need[@]}" >/dev/null
  elif $install; then
    echo "scripts/test.sh: the tests need these Debian packages: sudo apt-get install ${need[*]}" >&2
  else
    echo "scripts/test.sh: not installing, as asked; missing: $list" >&2
  fi
fi

# The stages and the summary line (scripts/testStages.sh).
. scripts/testStages.sh
trap finish EXIT

# The cheapest check first: sources formatted, no stray blanks.
stage format - scripts/formatCheck.sh
stage release build cmake --workflow --preset default
if $quick; then
  for name in "benchmark smoke" asan valgrind fuzz; do not_run "$name" --quick; done
  exit 0
fi
stage "benchmark smoke" - scripts/benchSmoke.sh build
stage asan build-asan cmake --workflow --preset asan
stage valgrind build-valgrind cmake --workflow --preset valgrind
stage fuzz - scripts/fuzzSmoke.sh
