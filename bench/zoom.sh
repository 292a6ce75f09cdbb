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
scripts/deps bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIGRAF_BENCH=ON -DLUMIGRAF_TESTS=OFF >/dev/null
cmake --build build-bench -j 6 --target zoom_bench make_inputs >/dev/null
build-bench/bench/make_inputs "$dir" "$rows" >/dev/null

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r number <&3
export DISPLAY=":$number"
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT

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
