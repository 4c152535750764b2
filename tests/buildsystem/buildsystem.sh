#!/usr/bin/env bash
# Builds the project in project/ against an installed fendro, with the given
# generator, and checks that the build follows exactly the files the merge
# reads: a first build merges and compiles; an unchanged tree builds nothing;
# a change to each kind of file read merges again (and compiles only when the
# merged bytes change); uil's errors name the original file and line, in the
# compilers' form; a failed merge shows its error lines and status, or, with
# DIAGNOSTICS OFF, everything it printed. The project sits in a folder whose
# name holds a space, which the file list must escape.
# Usage: buildsystem.sh <fendro-build-dir> <generator>
set -eu
fendro_build=$(realpath "$1")
generator=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$fendro_build" --prefix "$work/prefix" >/dev/null
cp -r "$(dirname "$0")/project" "$work/the project"
ui="$work/the project/ui"
build=$work/build
cmake -S "$work/the project" -B "$build" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" \
  >/dev/null

fail() { echo "FAIL ($generator): $*"; echo "--- build log"; cat "$work/log"; exit 1; }
run_build() { cmake --build "$build" >"$work/log" 2>&1; }
ran() { grep -q "$1" "$work/log"; }
stamp() { stat -c %Y.%y "$build/app.uil" "$build/app.uid"; }

# expect_build <what> <merges: yes|no> <compiles: yes|no>
expect_build() {
  run_build || fail "$1: the build failed"
  if [ "$2" = yes ]; then ran "Merging main.uil" || fail "$1: no merge"; else
    ! ran "Merging main.uil" || fail "$1: merged for nothing"; fi
  if [ "$3" = yes ]; then ran "Compiling app.uil" || fail "$1: not compiled"; else
    ! ran "Compiling app.uil" || fail "$1: compiled for nothing"; fi
  # Success is quiet: the build tool's own lines, nothing of the tools.
  ! grep -q -e "processing file" -e "the results are in" -e "Info:" "$work/log" ||
    fail "$1: the steps printed their progress"
}

expect_nothing_to_do() {
  local before
  before=$(stamp)
  expect_build "$1" no no
  [ "$(stamp)" = "$before" ] || fail "$1: the products were written again"
}

# edit <file under ui/> <sed expression>: a change that alters the merge
edit() {
  sleep 1  # a new modification time on any file system
  sed -i "$2" "$ui/$1"
}

echo "== asking for a UID without a uil compiler is a configure error naming the package"
# Nothing is searched but what the project names, so uil is not found.
case "$generator" in
  Ninja) build_tool=$(command -v ninja) ;;
  *) build_tool=$(command -v make) ;;
esac
if cmake -S "$work/the project" -B "$work/no-uil" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" \
     -DCMAKE_MAKE_PROGRAM="$build_tool" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF \
     -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF >"$work/log" 2>&1; then
  fail "configured without uil"
fi
grep -q "^  fendro_merge_uil: uil is missing: install the Debian package uil$" "$work/log" ||
  fail "without uil: not the one-line message"

echo "== first build ($generator)"
expect_build "first build" yes yes
[ -s "$build/app.uid" ] && [ -s "$build/app.linemap" ] && [ -s "$build/app.lis" ] ||
  fail "first build: app.uid, app.linemap or the listing that UIL_FLAGS asks for is missing"
grep -q "^value texts_value : 'texts';$" "$build/app.uil" ||
  fail "first build: texts.uih not merged"
expect_nothing_to_do "unchanged tree"

echo "== each kind of file read merges again"
while IFS='|' read -r file change text; do
  edit "$file" "$change"
  expect_build "$file changed" yes yes
  grep -q -F "$text" "$build/app.uil" || fail "$file changed: the merged file lacks '$text'"
  expect_nothing_to_do "after the change of $file"
done <<'CHANGES'
sub/panel.uil|s/'panel'/'panel two'/|value panel_text : 'panel two';
lib/more.uil|s/: 2;/: 22;/|value more_value : 22;
shared/texts.uih|s/'texts'/'more texts'/|value texts_value : 'more texts';
forms/window_forms.uil|s/atom_y = 40;/atom_y = 44;/|44
forms/handlers/dialog_forms.uil|s/atom_x = 1;/atom_x = 7;/|7
main.uil|s/top_label/main_label/|object main_label : XmLabel {
CHANGES

echo "== files the merge does not read, and changes that leave the merge as it was"
edit unused.uil 's/3;/4;/'
expect_nothing_to_do "a file nobody includes changed"
edit lib/more.uil 's/^! Reached/!  Reached/'
sed -i 's/^!  Reached/! Reached/' "$ui/lib/more.uil"
expect_build "a file rewritten with its own bytes" yes no

# The form of a message editors and IDEs jump to, as gcc's manual gives it.
gnu_form='^[^:]+:[0-9]+(:[0-9]+)?: (error|warning|note): '

echo "== uil's error at the original file and line, in the compilers' form"
edit sub/panel.uil "2s/.*/value panel_text : ;/"
! run_build || fail "a syntax error: the build succeeded"
grep -q -x -F "sub/panel.uil:2:20: error: unexpected SEMICOLON token seen - parsing resumes after \";\"" \
  "$work/log" || fail "a syntax error: not at sub/panel.uil line 2 in the compilers' form"
grep -q -E "$gnu_form" "$work/log" || fail "a syntax error: no line in the compilers' form"
! grep -q "file: $build/app.uil" "$work/log" || fail "a syntax error: located in the merged file"
edit sub/panel.uil "2s/.*/value panel_text : 'fixed';/"
expect_build "the error fixed" yes yes

echo "== a failed merge shows its error at the include statement, and fendro's status"
edit lib/more.uil '$a include file '"'"'gone.uil'"'"';'
more_lines=$(wc -l <"$ui/lib/more.uil")
! run_build || fail "a missing include: the build succeeded"
grep -q -x -F "lib/more.uil:$more_lines: error: file gone.uil not found" "$work/log" ||
  fail "a missing include: not at lib/more.uil line $more_lines"
grep -q -x "In file included from main.uil:[0-9]*:" "$work/log" ||
  fail "a missing include: the including statement is not named"
ran "fendro failed (status 255)" || fail "a missing include: no status"
! ran "processing file" || fail "a missing include: the progress is shown"
! ran "CMake Error" || fail "a missing include: CMake's own error lines"

edit lib/more.uil '/gone.uil/d'
# The merged file is what it was before the failed run: nothing to compile.
expect_build "the include removed" yes no
expect_nothing_to_do "after the repair"

echo "== an include that is removed with its file"
printf 'value extra_value : 5;\n' >"$ui/lib/extra.uil"
edit lib/more.uil '$a include file '"'"'lib/extra.uil'"'"';'
expect_build "an include added" yes yes
grep -q "^value extra_value : 5;$" "$build/app.uil" || fail "an include added: not merged"
edit lib/more.uil '/extra.uil/d'
rm "$ui/lib/extra.uil"
expect_build "the include and its file removed" yes yes
! grep -q "extra_value" "$build/app.uil" || fail "the include removed: still merged"
expect_nothing_to_do "after the removal"

echo "== with DIAGNOSTICS OFF, the tools' own messages"
cmake -S "$work/the project" -B "$build" -DAPP_DIAGNOSTICS=OFF >/dev/null
expect_build "DIAGNOSTICS OFF: the steps' commands changed" yes yes
edit lib/more.uil '$a include file '"'"'gone.uil'"'"';'
! run_build || fail "DIAGNOSTICS OFF: the build succeeded"
ran "processing file : main.uil" || fail "DIAGNOSTICS OFF: the progress is not shown"
ran "ERROR : file gone.uil not found" || fail "DIAGNOSTICS OFF: the error is not shown"
! grep -q -E "$gnu_form" "$work/log" || fail "DIAGNOSTICS OFF: a line in the compilers' form"
! ran "CMake Error" || fail "DIAGNOSTICS OFF: CMake's own error lines"
edit lib/more.uil '/gone.uil/d'
expect_build "DIAGNOSTICS OFF: the include removed" yes no
echo "build system checks passed ($generator)"
