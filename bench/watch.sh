#!/usr/bin/env bash
# The live view (--watch) on a private Xvfb:
#   - lumigraf reading its standard input from a pipe: the latency from a row
#     written to its pixels on the window at 1,000 and at 100,000 rows a
#     second, and the CPU share of lumigraf and of the X server with SHOWN
#     rows shown and 100,000 rows a second coming;
#   - every program that follows a growing file, lumigraf (--watch FILE) and
#     Kst 2, with the same probe: latency (median, p99, max) and the CPU of
#     the program and of the X server, at 1,000 and 100,000 rows a second,
#     on a file that starts empty and on one with FOLLOWED rows in it already;
#     the programs take turns.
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
# Kst keeps its settings in the home directory: a new one, removed at the end.
home=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$home"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/.config
echo "load: $(uptime)"
for rate in 1000 100000; do
  build-bench/bench/watch_bench latency "$rate" "$seconds"
done
build-bench/bench/watch_bench cpu "$shown" 100000 "$seconds" "$xvfb_pid"
for rows in 0 "$followed"; do
  for rate in 1000 100000; do
    for program in lumigraf kst2; do
      build-bench/bench/watch_bench follow "$program" "$rows" "$rate" "$seconds" "$xvfb_pid"
    done
  done
done
echo "load: $(uptime)"
