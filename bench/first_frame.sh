#!/usr/bin/env bash
# Start-up to the first complete frame (window and backing pixmap drawn, every
# request carried out by the server) for a 10-million-point function plot,
# against the loading alone, on a private Xvfb, on every CPU and on one. The
# inputs are those of the loading benchmarks (x rising, y noisy), ASCII and
# binary. bench/load_compare.py sets two builds side by side.
# Usage: bench/first_frame.sh [DIR] [ROWS]   (default /tmp/lumigraf-bench, 10000000)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-/tmp/lumigraf-bench}
rows=${2:-10000000}
source bench/xvfb.sh
build_bench first_frame make_inputs
build-bench/bench/make_inputs "$dir" "$rows" >/dev/null
start_xvfb

# On every CPU the process may use, then on one (the reading runs on one
# thread there).
for cpus in all one; do
  run=(); [[ $cpus == one ]] && run=(taskset -c 0)
  for input in "ascii-$rows.txt" "binary-$rows.bin"; do
    flag=""; [[ $input == *.bin ]] && flag="-b"
    echo "== $input, $cpus CPU(s) (5 runs) =="
    for n in 1 2 3 4 5; do
      "${run[@]}" build-bench/bench/first_frame -N $flag "$dir/$input"
    done
  done
done
echo "== the drawing alone, $rows points built in memory =="
build-bench/bench/first_frame --synthetic "$rows"
