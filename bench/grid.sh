#!/usr/bin/env bash
# The cost of the frame of --grid: the first frame (window and backing
# pixmap drawn, every request carried out by the server) of a 10-million-point
# function plot, with --grid and without, alternated run by run on a private
# Xvfb; then the medians and ranges of the drawing's time. The input is the
# loading benchmarks' binary one (x rising, y noisy).
# Usage: bench/grid.sh [DIR] [ROWS] [RUNS]   (default /tmp/lumigraf-bench, 10000000, 9)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-/tmp/lumigraf-bench}
rows=${2:-10000000}
runs=${3:-9}
source bench/xvfb.sh
build_bench first_frame make_inputs
build-bench/bench/make_inputs "$dir" "$rows" >/dev/null
start_xvfb

input="$dir/binary-$rows.bin"
drawing() { "$@" | sed -n 's/.*drawing \([0-9.]*\)).*/\1/p'; }
summary() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {printf "median %.4f s, range %.4f to %.4f s", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR]}'
}
# On every CPU the process may use, then on one.
for cpus in all one; do
  run=(); [[ $cpus == one ]] && run=(taskset -c 0)
  plain=(); grid=()
  for ((n = 0; n < runs; n++)); do
    plain+=("$(drawing "${run[@]}" build-bench/bench/first_frame -N -b "$input")")
    grid+=("$(drawing "${run[@]}" build-bench/bench/first_frame -N -b --grid "$input")")
  done
  echo "== drawing of $rows points, $cpus CPU(s), $runs runs each, alternated =="
  echo "without --grid: $(summary "${plain[@]}")"
  echo "with --grid:    $(summary "${grid[@]}")"
  m0=$(summary "${plain[@]}" | awk '{print $2}'); m1=$(summary "${grid[@]}" | awk '{print $2}')
  awk -v a="$m0" -v b="$m1" 'BEGIN {printf "ratio of the medians: %.3f\n", b / a}'
done
