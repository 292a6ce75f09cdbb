#!/usr/bin/env bash
# --output against the window: for a 10-million-point function plot (the
# loading benchmarks' inputs, x rising, y noisy), the whole run that writes
# the PNG with no display, against start-up to the window's first complete
# frame (bench/first_frame.cpp, on a private Xvfb), alternated run by run,
# ASCII and binary; then the size and time of the SVG and PDF files of a
# much larger input. Medians and ranges; the load of the machine before and
# after.
# Usage: bench/picture.sh [DIR] [ROWS] [BIG_ROWS] [RUNS]
#        (default /tmp/lumigraf-picture-bench, 10000000, 100000000, 7)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-/tmp/lumigraf-picture-bench}
rows=${2:-10000000}
big=${3:-100000000}
runs=${4:-7}
source bench/xvfb.sh
build_bench first_frame make_inputs lumigraf
mkdir -p "$dir"
build-bench/bench/make_inputs "$dir" "$rows" >/dev/null
start_xvfb
program=build-bench/lumigraf

# Seconds a command takes, wall clock.
seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
# "median (min .. max)" of the numbers on standard input.
summary() {
  sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                   printf "%.3f (%.3f .. %.3f)", m, v[1], v[NR] }'
}

echo "load: $(uptime)"
for input in "binary-$rows.bin" "ascii-$rows.txt"; do
  flag=""; [[ $input == *.bin ]] && flag="-b"
  window=() picture=()
  for ((n = 0; n < runs; n++)); do
    window+=("$(build-bench/bench/first_frame -N $flag "$dir/$input" | sed -n 's/.* total \([0-9.]*\) .*/\1/p')")
    picture+=("$(seconds env -u DISPLAY "$program" -N $flag --output="$dir/out.png" "$dir/$input")")
  done
  w=$(printf '%s\n' "${window[@]}" | summary)
  p=$(printf '%s\n' "${picture[@]}" | summary)
  wm=${w%% *} pm=${p%% *}
  echo "== $input, $runs runs alternated =="
  echo "window, start to first frame: $w s"
  echo "--output=out.png, whole run:  $p s"
  echo "ratio of the medians: $(echo "$pm / $wm" | bc -l | cut -c1-5)"
done

echo "== $big rows, binary =="
build-bench/bench/make_inputs "$dir" "$big" >/dev/null
for suffix in png svg pdf; do
  t=$(seconds env -u DISPLAY "$program" -N -b --output="$dir/big.$suffix" "$dir/binary-$big.bin")
  echo "--output=big.$suffix: $(stat -c %s "$dir/big.$suffix") bytes, $t s"
done
echo "load: $(uptime)"
