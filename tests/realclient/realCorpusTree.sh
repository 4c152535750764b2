#!/usr/bin/env bash
# fendro --tree and --graph on every UIL file of the real corpus, run from
# the file's folder as a real merge of it is: each must end as the real run
# ends (status, and its message last on standard error), the tree must list
# the files the real run names as it copies them, in order, dot must read
# the graph without a warning, and the folder must hold no new file.
# Usage: realCorpusTree.sh <fendro> [corpus-dir]
set -u
fendro=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/corpusDir.sh" "${2:-}"
if ! command -v dot >/dev/null; then
  echo "Graphviz's dot is missing: install the Debian package graphviz"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The names of the files a run copies, from the real run's progress lines
# (a form-handler source once, where its generator run is announced) and
# from the tree (neither handler files nor dropped names).
processed() {
  awk '/^accessing morvex\.\.\. input=/ { sub(/^accessing morvex\.\.\. input=/, ""); print; g = 1; next }
       /^processing file : / { if (!g) { sub(/^processing file : /, ""); print } g = 0 }' "$1"
}
listed() {
  awk '/  \[handler file\]$/ || /  \[dropped: seen before\]$/ { next }
       { sub(/^\.+ /, ""); sub(/  .*$/, ""); print }' "$1"
}
files=0 failed=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  dir=$(dirname "$file")
  name=$(basename "$file")
  before=$(ls -A "$dir")
  (cd "$dir" && "$fendro" "$name" "$work/merged.uil" 1 >"$work/run.out" 2>"$work/run.err")
  run_status=$?
  (cd "$dir" && "$fendro" --tree "$name" 1 >"$work/tree.out" 2>"$work/tree.err")
  tree_status=$?
  (cd "$dir" && "$fendro" --graph "$name" 1 >"$work/graph.out" 2>"$work/graph.err")
  graph_status=$?
  problem=""
  [ "$tree_status" = "$run_status" ] && [ "$graph_status" = "$run_status" ] ||
    problem="status $tree_status (tree), $graph_status (graph), $run_status (merge)"
  run_err=$(cat "$work/run.err")
  for err in "$work/tree.err" "$work/graph.err"; do
    case "$(cat "$err")" in *"$run_err") ;; *) problem="$problem; message $(tail -n 2 "$err")" ;; esac
  done
  cmp -s <(processed "$work/run.out") <(listed "$work/tree.out") ||
    problem="$problem; the tree lists other files than the merge copies"
  dot -Tsvg -o /dev/null "$work/graph.out" >"$work/dot.err" 2>&1 && [ ! -s "$work/dot.err" ] ||
    problem="$problem; dot: $(head -n 2 "$work/dot.err")"
  [ "$(ls -A "$dir")" = "$before" ] || problem="$problem; a file was left in $dir"
  if [ -n "$problem" ]; then
    echo "FAIL: ${file#"$corpus"/}: $problem"
    failed=$((failed + 1))
  fi
done < <(find "$corpus" -name '*.uil' -print0 | sort -z)
echo "$files files: the tree and the graph of each end as its merge does; $failed do not"
[ "$failed" -eq 0 ] && [ "$files" -gt 0 ]
