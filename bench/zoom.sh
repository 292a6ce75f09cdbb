#!/usr/bin/env bash
# The zoom redraws and the full-view drawing (bench/zoom_bench.cpp) for a
# 10-million-point function plot from the loading benchmarks' binary input
# (x rising, y noisy), on a private Xvfb: once on every CPU the process may
# use and once on one CPU (taskset -c 0), alternating, with the load of the
# machine before and after.
# Usage: bench/zoom.sh [DIR] [ROWS] [RUNS]   (default /tmp/lumigraf-bench, 10000000, 7)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-/tmp/lumigraf-bench}
rows=${2:-10000000}
runs=${3:-7}
source bench/xvfb.sh
build_bench zoom_bench make_inputs
build-bench/bench/make_inputs "$dir" "$rows" >/dev/null
start_xvfb

echo "load: $(uptime)"
for cpus in all one all one; do
  echo "== $cpus CPU(s) =="
  if [[ $cpus == one ]]; then
    taskset -c 0 build-bench/bench/zoom_bench --runs "$runs" -N -b "$dir/binary-$rows.bin"
  else
    build-bench/bench/zoom_bench --runs "$runs" -N -b "$dir/binary-$rows.bin"
  fi
done
echo "load: $(uptime)"
