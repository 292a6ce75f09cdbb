#!/usr/bin/env bash
# --output against the window: for a 10-million-point function plot (the
# loading benchmarks' inputs, x rising, y noisy), start-up to the PNG file
# written with no display, against start-up to the window's first complete
# frame on a private Xvfb, both timed in-process by bench/first_frame.cpp
# (from the start of main, without exec and exit), alternated run by run,
# ASCII and binary; also the whole run of the program that writes the PNG.
# Then the size and time of the PNG, SVG and PDF files of a much larger
# input, the same noisy rising plot and a random walk. Medians and ranges;
# the load of the machine before and after.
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
  window=() picture=() window_frame=() picture_frame=() whole=()
  for ((n = 0; n < runs; n++)); do
    line=$(build-bench/bench/first_frame -N $flag "$dir/$input")
    window+=("$(sed -n 's/.* total \([0-9.]*\) .*/\1/p' <<<"$line")")
    window_frame+=("$(sed -n 's/.* frame \([0-9.]*\) .*/\1/p' <<<"$line")")
    line=$(env -u DISPLAY build-bench/bench/first_frame -N $flag --output="$dir/out.png" "$dir/$input")
    picture+=("$(sed -n 's/.* total \([0-9.]*\) .*/\1/p' <<<"$line")")
    picture_frame+=("$(sed -n 's/.* frame \([0-9.]*\) .*/\1/p' <<<"$line")")
    whole+=("$(seconds env -u DISPLAY "$program" -N $flag --output="$dir/out.png" "$dir/$input")")
  done
  w=$(printf '%s\n' "${window[@]}" | summary)
  p=$(printf '%s\n' "${picture[@]}" | summary)
  wf=$(printf '%s\n' "${window_frame[@]}" | summary)
  pf=$(printf '%s\n' "${picture_frame[@]}" | summary)
  a=$(printf '%s\n' "${whole[@]}" | summary)
  wm=${w%% *} pm=${p%% *}
  echo "== $input, $runs runs alternated =="
  echo "window, start to first frame:       $w s (the frame after the loading: $wf s)"
  echo "--output=out.png, start to written: $p s (the picture after the loading: $pf s)"
  echo "ratio of the medians: $(echo "$pm / $wm" | bc -l | cut -c1-5)"
  echo "--output=out.png, the whole process (exec to exit): $a s"
done

build-bench/bench/make_inputs "$dir" "$big" >/dev/null
# A random walk of as many rows, in the binary format: steps of -1 to 1
# (numpy of the system's Python, python3-numpy).
walk="$dir/walk-$big.bin"
if [[ ! -s $walk ]]; then
  /usr/bin/python3 - "$big" "$walk" <<'PY'
import sys, numpy as np
n, path = int(sys.argv[1]), sys.argv[2]
rng = np.random.default_rng(1)
with open(path, "wb") as f:
    f.write(np.int32(2).tobytes())
    y = 0.0
    for start in range(0, n, 10_000_000):
        k = min(10_000_000, n - start)
        rec = np.empty((k, 2))
        rec[:, 0] = np.arange(start, start + k)
        rec[:, 1] = y + np.cumsum(rng.uniform(-1, 1, k))
        y = rec[-1, 1]
        f.write(rec.tobytes())
PY
fi
for input in "binary-$big.bin" "walk-$big.bin"; do
  echo "== $big rows, $input =="
  for suffix in png svg pdf; do
    t=$(seconds env -u DISPLAY "$program" -N -b --output="$dir/big.$suffix" "$dir/$input")
    echo "--output=big.$suffix: $(stat -c %s "$dir/big.$suffix") bytes, $t s"
  done
done
echo "load: $(uptime)"
