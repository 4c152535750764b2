#!/usr/bin/env bash
# Installs fendro into a temporary prefix and uses it as a host would: a
# CMake project with find_package(fendro) and fendro_merge_uil, a build
# through pkg-config, the man pages; then builds the three Debian packages,
# which lintian must pass without an error or a warning, and, as root,
# installs them, uses them and purges them.
# Usage: packaging.sh <build-dir> <source-dir>
set -eu
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
host=$source/tests/packaging/host
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
packages="libfendro1 libfendro-dev fendro"
# dpkg's state of a package: empty when dpkg never heard of it.
package_state() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true; }

expect_merge() {  # <merged file>
  grep -q "^value blank : \" \";$" "$1" && grep -q "^!UIL_F_BEG 'texts.uil'$" "$1" &&
    [ "$(tail -n 1 "$1")" = "end module;" ] || { echo "unexpected merge in $1"; cat "$1"; exit 1; }
}

echo "== install into a prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/fendro bin/fendro-uil "$libdir/libfendro.so" "$libdir/libfendro.so.1" \
         include/fendro.h \
         "$libdir/cmake/fendro/fendroConfig.cmake" "$libdir/cmake/fendro/fendroConfigVersion.cmake" \
         "$libdir/pkgconfig/fendro.pc" share/man/man1/fendro.1.gz share/man/man1/fendro-uil.1.gz \
         share/man/man3/fendro.3.gz share/cmake/fendro/fendroConfig.cmake \
         share/doc/fendro/README.md; do
  [ -e "$work/prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
# The packages' own documentation folders are theirs alone.
for f in share/doc/libfendro1 share/doc/libfendro-dev share/doc/fendro/copyright \
         share/doc/fendro/changelog.gz; do
  [ ! -e "$work/prefix/$f" ] || { echo "a plain install wrote $f"; exit 1; }
done

echo "== CMake project without a language: find_package(fendro) still finds it"
mkdir -p "$work/none"
printf 'cmake_minimum_required(VERSION 3.20)\nproject(uil_only NONE)\nfind_package(fendro 1 REQUIRED)\nif(NOT COMMAND fendro_merge_uil)\n  message(FATAL_ERROR "no fendro_merge_uil")\nendif()\n' \
  >"$work/none/CMakeLists.txt"
cmake -S "$work/none" -B "$work/none/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null ||
  { echo "find_package(fendro) failed in a project(... NONE)"; exit 1; }
ls "$work/prefix/$libdir"/libfendro.so.1.*.* >/dev/null

echo "== CMake host: find_package, fendro::fendro and fendro_merge_uil"
cmake -S "$host" -B "$work/host" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/host" >/dev/null
expect_merge "$work/host/merged.uil"
(cd "$host/ui" && "$work/host/host" -Ishared main.uil "$work/host/by-host.uil" 1 >/dev/null)
expect_merge "$work/host/by-host.uil"

echo "== pkg-config host"
export PKG_CONFIG_PATH="$work/prefix/$libdir/pkgconfig"
# Plain paths under the prefix it was installed to, nothing to normalise.
flags=$(pkg-config --cflags --libs fendro | sed "s/ *$//")
[ "$flags" = "-I$work/prefix/include -L$work/prefix/$libdir -lfendro" ] ||
  { echo "pkg-config flags: $flags"; exit 1; }
# shellcheck disable=SC2046
c++ -o "$work/pc-host" "$host/host.cpp" $(pkg-config --cflags --libs fendro) \
  -Wl,-rpath,"$(pkg-config --variable=libdir fendro)"
(cd "$host/ui" && "$work/pc-host" -Ishared main.uil "$work/by-pc.uil" 1 >/dev/null)
expect_merge "$work/by-pc.uil"

echo "== the allocator host example against the installed header and library"
cc -o "$work/allocator-host" "$work/prefix/share/doc/fendro/examples/allocator-host/main.c" \
  $(pkg-config --cflags fendro) -ldl
out=$(cd "$work" && VELMO_MEMORY_DEBUG_LEVEL=2 ./allocator-host "$work/prefix/$libdir/libfendro.so" report.txt)
for expected in "Memory Overwrite beyond the length of the buffer." \
                "Attempt to free an already freed buffer." "report appended to report.txt"; do
  grep -qF "$expected" <<<"$out" || { echo "allocator host: missing '$expected'"; echo "$out"; exit 1; }
done
grep -q "Memory Usage by Identifier" "$work/report.txt"

echo "== man pages"
for page in fendro fendro-uil; do
  warnings=$(MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man page $page warnings: $warnings"; exit 1; }
done

echo "== Debian packages: built, and lintian finds no error and no warning"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
debs=()
for package in $packages; do
  debs+=("$(ls "$work"/deb/"$package"_*.deb)")
done
command -v lintian >/dev/null || { echo "lintian is missing: install the Debian package lintian"; exit 1; }
if ! report=$(lintian --fail-on error,warning "${debs[@]}" 2>&1); then
  echo "lintian:"; echo "$report"; exit 1
fi

if [ "$(id -u)" != 0 ]; then
  echo "not root: the Debian packages are built and checked but not installed"
  exit 0
fi
for package in $packages; do
  case "$(package_state "$package")" in
    "" | not-installed | config-files) ;;
    *) echo "NOTE: the package $package is installed already, and this test leaves it alone:" \
            "installing, using and purging the packages is skipped"
       exit 77 ;;
  esac
done
echo "== Debian packages: installed, used, purged"
unset PKG_CONFIG_PATH
trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $packages >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${debs[@]}" >/dev/null
[ "$(fendro --version)" = "fendro $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" ] ||
  { echo "fendro --version: $(fendro --version)"; exit 1; }
mkdir "$work/empty"
# The installed examples, built as the README says.
(cd "$work/empty" && cp -r /usr/share/doc/fendro/examples/app . && cd app &&
  FENDRO_LINEMAP=merged.linemap fendro -Ishared -Iforms main.uil merged.uil >/dev/null &&
  fendro-uil -o demo.uid merged.uil && [ -s demo.uid ] && [ -s merged.linemap ] &&
  cc -o allocator-host /usr/share/doc/fendro/examples/allocator-host/main.c -ldl) ||
  { echo "the installed examples did not build"; exit 1; }
for page in fendro fendro-uil; do
  MANWIDTH=80 man "$page" >/dev/null
done
# In the system folders the flags are only the library's name.
system_flags=$(pkg-config --cflags --libs fendro | sed "s/ *$//")
[ "$system_flags" = "-lfendro" ] ||
  { echo "pkg-config flags: $system_flags"; exit 1; }
cmake -S "$host" -B "$work/host-deb" -G Ninja >/dev/null
cmake --build "$work/host-deb" >/dev/null
expect_merge "$work/host-deb/merged.uil"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $packages >/dev/null
trap 'rm -rf "$work"' EXIT
for package in $packages; do
  case "$(package_state "$package")" in "" | not-installed) ;;
    *) echo "$package is still there after the purge: $(package_state "$package")"; exit 1 ;; esac
done
[ ! -e /usr/bin/fendro ] && [ ! -e "/usr/$libdir/libfendro.so.1" ] || { echo "files left after the purge"; exit 1; }
echo "packaging checks passed"
