#!/usr/bin/env bash
# The live view (--watch) on a private Xvfb: the latency from a row written on
# lumigraf's standard input to its pixels on the window, at 1,000 and at
# 100,000 rows a second (median and 99th percentile); the CPU share of
# lumigraf and of the X server with SHOWN rows shown and 100,000 rows a
# second coming on a pipe; and the same for a file of FOLLOWED rows that
# grows by 100,000 rows a second, followed by lumigraf and by Kst 2.
# bench/watch_bench.cpp tells how each is measured.
# Usage: bench/watch.sh [SECONDS] [SHOWN] [FOLLOWED]   (default 20, 50000000, 5000000)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shown=${2:-50000000}
followed=${3:-5000000}
source bench/xvfb.sh
build_bench watch_bench lumigraf
start_xvfb
for rate in 1000 100000; do
  build-bench/bench/watch_bench latency "$rate" "$seconds"
done
build-bench/bench/watch_bench cpu "$shown" 100000 "$seconds" "$xvfb_pid"
for program in lumigraf kst2; do
  build-bench/bench/watch_bench follow "$program" "$followed" 100000 "$seconds" "$xvfb_pid"
done
