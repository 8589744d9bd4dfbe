#!/usr/bin/env bash
# Builds in Release, makes the inputs, checks that each program and its classic C peer write the
# same bytes, then times every pair alternately and prints a table of medians, ratios and peak
# memory. RUNS (default 7) sets how many times each command runs.
set -euo pipefail
cd "$(dirname "$0")/.."

# The programs clear the controlling terminal; run detached from it so that the benchmark
# neither clears the screen nor times the clearing.
if [ -z "${BENCH_DETACHED:-}" ] && command -v setsid >/dev/null; then
  BENCH_DETACHED=1 exec setsid -w "$0" "$@"
fi

runs=${RUNS:-7}
cmake --workflow --preset bench >/dev/null
bin=build/bench/bin
data=build/bench/data
if [ ! -f "$data/balanced.txt" ]; then
  mkdir -p "$data"
  "$bin/gen_inputs" "$data"
fi
[ -x /usr/bin/time ] || { echo "bench/run.sh needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

# run_once COMMAND INPUT: prints "seconds peak_kib" for one run with output thrown away.
run_once() {
  local memory start end
  memory=$(mktemp)
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$memory" sh -c "$1" < "$2" > /dev/null
  end=$EPOCHREALTIME
  echo "$start $end $(tail -n 1 "$memory")" | awk '{ printf "%.6f %d\n", $2 - $1, $3 }'
  rm -f "$memory"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { [ -z "$2" ] && return; awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g + 0 ? "met" : "not met") }'; }

# row NAME GOAL FLOOR_GOAL OURS OURS_INPUT PEER PEER_INPUT [RUNS]: times ours, the peer and the
# floor alternately, and prints a table row. The floor runs on our input.
row() {
  local name=$1 goal=$2 floor_goal=$3 ours=$4 ours_in=$5 peer=$6 peer_in=$7 n=${8:-$runs} i r
  local ours_t=() peer_t=() floor_t=() ours_m=() peer_m=()
  for ((i = 0; i < n; i++)); do
    r=$(run_once "$ours" "$ours_in"); ours_t+=("${r% *}"); ours_m+=("${r#* }")
    r=$(run_once "$peer" "$peer_in"); peer_t+=("${r% *}"); peer_m+=("${r#* }")
    r=$(run_once "$bin/floor" "$ours_in"); floor_t+=("${r% *}")
  done
  local ot pt ft om pm to_peer to_floor
  ot=$(printf '%s\n' "${ours_t[@]}" | median); pt=$(printf '%s\n' "${peer_t[@]}" | median)
  ft=$(printf '%s\n' "${floor_t[@]}" | median)
  om=$(printf '%s\n' "${ours_m[@]}" | median); pm=$(printf '%s\n' "${peer_m[@]}" | median)
  to_peer=$(ratio "$ot" "$pt"); to_floor=$(ratio "$ot" "$ft")
  printf '| %s | %.3f | %.3f | %s | %s | %s | %.3f | %s | %s | %s | %.1f | %.1f |\n' "$name" "$ot" "$pt" "$to_peer" \
    "${goal:+<= $goal}" "$(verdict "$to_peer" "$goal")" "$ft" "$to_floor" "${floor_goal:+<= $floor_goal}" \
    "$(verdict "$to_floor" "$floor_goal")" "$(awk -v m="$om" 'BEGIN { print m / 1024 }')" \
    "$(awk -v m="$pm" 'BEGIN { print m / 1024 }')"
}

bench/same_output.sh "$bin" "$data"

echo "| workload | ours (s) | peer (s) | ours/peer | goal | | floor (s) | ours/floor | goal | | ours peak (MiB) | peer peak (MiB) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
row "avl-count, 1M random keys, vs classic C" 0.30 "" "$bin/avl-count" "$data/random.txt" "$bin/classic_avl_count" "$data/random.txt"
row "avl-count, 1M random keys, vs sort -n \| uniq -c" 0.8 "" "$bin/avl-count" "$data/random.txt" "LC_ALL=C sort -n | uniq -c" "$data/random.keys"
row "avl-count, 1M keys from 0..999, vs classic C" 0.35 1.5 "$bin/avl-count" "$data/range1000.txt" "$bin/classic_avl_count" "$data/range1000.txt"
row "avl-count, 1M ascending keys, vs classic C" 0.25 "" "$bin/avl-count" "$data/ascending.txt" "$bin/classic_avl_count" "$data/ascending.txt"
row "avl-insert-remove, 20k keys + 200 removals, vs classic C" 0.20 "" "$bin/avl-insert-remove" "$data/removal.txt" "$bin/classic_avl_insert_remove" "$data/removal.txt"
row "balanced-tree, 1M values, vs classic C" "" "" "$bin/balanced-tree" "$data/balanced.txt" "$bin/classic_balanced_tree" "$data/balanced.txt"
# The classic peer takes most of a minute on 10M keys: fewer runs (RUNS_10M, default 3).
row "avl-count, 10M random keys, vs classic C" 0.15 "" "$bin/avl-count" "$data/random10m.txt" "$bin/classic_avl_count" "$data/random10m.txt" "${RUNS_10M:-3}"

# A dialogue of three keys is over in about a millisecond, less than a shell takes to start, so it
# is timed by a small harness of fork and exec: 30 alternating runs (STARTUP_RUNS).
three=$(mktemp); printf '3\n1\n2\n3\n' > "$three"
read -r ours_t peer_t < <("$bin/alternate" "${STARTUP_RUNS:-30}" "$three" "$bin/avl-count" "$bin/classic_avl_count")
read -r floor_t _ < <("$bin/alternate" "${STARTUP_RUNS:-30}" "$three" "$bin/floor" "$bin/classic_avl_count")
rm -f "$three"
to_peer=$(ratio "$ours_t" "$peer_t")
printf '| avl-count, a 3-key dialogue, start to end, vs classic C | %.4f | %.4f | %s | <= 1.0 | %s | %.4f | %s | | | - | - |\n' \
  "$ours_t" "$peer_t" "$to_peer" "$(verdict "$to_peer" 1.0)" "$floor_t" "$(ratio "$ours_t" "$floor_t")"

# Peak memory per distinct key: 1M ascending keys are 1M distinct keys; the baseline is the same
# program reading no key at all.
zero=$(mktemp); echo 0 > "$zero"
base=$(for ((i = 0; i < 3; i++)); do run_once "$bin/avl-count" "$zero" | cut -d' ' -f2; done | median)
full=$(for ((i = 0; i < 3; i++)); do run_once "$bin/avl-count" "$data/ascending.txt" | cut -d' ' -f2; done | median)
rm -f "$zero"
awk -v b="$base" -v f="$full" 'BEGIN {
  per = (f - b) * 1024 / 1000000
  printf "\nPeak memory of avl-count on 1,000,000 distinct keys: %.1f bytes per key above its baseline of %.1f MiB (goal <= 34: %s)\n", per, b / 1024, (per <= 34 ? "met" : "not met")
}'
