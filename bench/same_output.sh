#!/usr/bin/env bash
# same_output.sh BIN DATA: checks that each program writes the same bytes as its classic C peer on
# the benchmark inputs in DATA (from gen_inputs), both built into BIN. Without arguments, builds the
# bench preset and checks on inputs a hundred times smaller than the timed ones, in seconds: the
# check CI runs, where nothing is timed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
  cmake --workflow --preset bench >/dev/null
  bin=build/bench/bin
  data=build/bench/small
  mkdir -p "$data"
  "$bin/gen_inputs" "$data" 100
else
  bin=$1
  data=$2
fi

same_output() {
  if ! cmp -s <("$1" < "$3") <("$2" < "$3"); then
    echo "outputs differ: $1 and $2 on $3" >&2
    exit 1
  fi
}
# Input from a file and output to a pipe: the programs leave the screen alone.
same_output "$bin/avl-count" "$bin/classic_avl_count" "$data/random.txt"
same_output "$bin/avl-count" "$bin/classic_avl_count" "$data/range1000.txt"
same_output "$bin/avl-count" "$bin/classic_avl_count" "$data/ascending.txt"
same_output "$bin/avl-insert-remove" "$bin/classic_avl_insert_remove" "$data/removal.txt"
same_output "$bin/balanced-tree" "$bin/classic_balanced_tree" "$data/balanced.txt"
echo "same bytes as the classic C programs: avl-count (3 inputs), avl-insert-remove, balanced-tree"
