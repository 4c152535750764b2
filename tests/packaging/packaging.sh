#!/usr/bin/env bash
# Installs fendro into a temporary prefix and uses it as a host would: a
# CMake project with find_package(fendro) and fendro_merge_uil, a build
# through pkg-config, the man page; then, as root, the Debian package.
# Usage: packaging.sh <build-dir> <source-dir>
set -eu
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
host=$source/tests/packaging/host

expect_merge() {  # <merged file>
  grep -q "^value blank : \" \";$" "$1" && grep -q "^!UIL_F_BEG 'texts.uil'$" "$1" &&
    [ "$(tail -n 1 "$1")" = "end module;" ] || { echo "unexpected merge in $1"; cat "$1"; exit 1; }
}

echo "== install into a prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/fendro lib/libfendro.so lib/libfendro.so.1 include/fendro.h \
         lib/cmake/fendro/fendroConfig.cmake lib/cmake/fendro/fendroConfigVersion.cmake \
         lib/pkgconfig/fendro.pc share/man/man1/fendro.1 share/doc/fendro/README.md; do
  [ -e "$work/prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
ls "$work/prefix"/lib/libfendro.so.1.*.* >/dev/null

echo "== CMake host: find_package, fendro::fendro and fendro_merge_uil"
cmake -S "$host" -B "$work/host" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/host" >/dev/null
expect_merge "$work/host/merged.uil"
(cd "$host/ui" && "$work/host/host" -Ishared main.uil "$work/host/by-host.uil" 1 >/dev/null)
expect_merge "$work/host/by-host.uil"

echo "== pkg-config host"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046
c++ -o "$work/pc-host" "$host/host.cpp" $(pkg-config --cflags --libs fendro) \
  -Wl,-rpath,"$(pkg-config --variable=libdir fendro)"
(cd "$host/ui" && "$work/pc-host" -Ishared main.uil "$work/by-pc.uil" 1 >/dev/null)
expect_merge "$work/by-pc.uil"

echo "== the allocator host example against the installed header and library"
cc -o "$work/allocator-host" "$work/prefix/share/doc/fendro/examples/allocator-host/main.c" \
  $(pkg-config --cflags fendro) -ldl
out=$(cd "$work" && VELMO_MEMORY_DEBUG_LEVEL=2 ./allocator-host "$work/prefix/lib/libfendro.so" report.txt)
for expected in "Memory Overwrite beyond the length of the buffer." \
                "Attempt to free an already freed buffer." "report appended to report.txt"; do
  grep -qF "$expected" <<<"$out" || { echo "allocator host: missing '$expected'"; echo "$out"; exit 1; }
done
grep -q "Memory Usage by Identifier" "$work/report.txt"

echo "== man page"
warnings=$(MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/fendro.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man page warnings: $warnings"; exit 1; }

echo "== Debian package"
if [ "$(id -u)" != 0 ]; then
  echo "not root: the Debian package is built but not installed"
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
  exit 0
fi
if [ "$(dpkg-query -W -f='${Status}' fendro 2>/dev/null)" = "install ok installed" ]; then
  echo "a fendro package is installed already; leaving it alone"
  exit 1
fi
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/fendro_*_amd64.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq fendro >/dev/null; rm -rf "$work"' EXIT
mkdir "$work/empty"
(cd "$work/empty" && cp -r /usr/share/doc/fendro/examples/app . &&
  cd app && fendro -Ishared -Iforms main.uil merged.uil >/dev/null && uil -o demo.uid merged.uil)
MANWIDTH=80 man fendro >/dev/null
pkg-config --exists fendro
cmake -S "$host" -B "$work/host-deb" -G Ninja >/dev/null
cmake --build "$work/host-deb" >/dev/null
expect_merge "$work/host-deb/merged.uil"
echo "packaging checks passed"
