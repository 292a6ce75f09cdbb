#!/usr/bin/env bash
# Many small plots against one plot of as many values: start-up to the first
# complete frame (bench/first_frame) of PLOTS function plots of 3 rows each
# (a file of 3 rows and PLOTS + 1 columns, the default plots of every column
# against the first), against one function plot of 3 x PLOTS rows, on a
# private Xvfb. Each plot costs what its colour, its requests and its share
# of the drawing cost; the one plot shows what the same values cost drawn
# as one.
#
# With a second source tree OTHER (a checkout of another commit), its
# first_frame is built as well and the two are run alternately, run by run,
# so that a load on the machine falls on both alike. Prints every run and
# then per build and input the median, minimum and maximum of the frame and
# total times.
# Usage: bench/many_plots.sh [PLOTS] [RUNS] [OTHER]   (default 20000, 7, none)
set -euo pipefail
cd "$(dirname "$0")/.."
plots=${1:-20000}
runs=${2:-7}
other=${3:-}
dir=/tmp/lumigraf-many-plots
source bench/xvfb.sh
build_bench first_frame
builds=("$PWD/build-bench/bench/first_frame")
names=(this)
if [[ -n $other ]]; then
  cmake -S "$other" -B "$dir/other-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIGRAF_BENCH=ON \
    -DLUMIGRAF_TESTS=OFF >/dev/null
  cmake --build "$dir/other-build" -j 6 --target first_frame >/dev/null
  builds+=("$dir/other-build/bench/first_frame")
  names+=(other)
fi
mkdir -p "$dir"
python3 - "$plots" "$dir" <<'EOF'
import random, sys
plots, dir = int(sys.argv[1]), sys.argv[2]
random.seed(1)
with open(f"{dir}/many.txt", "w") as f:
    for r in range(3):
        f.write(" ".join([str(r)] + ["%.4f" % random.random() for _ in range(plots)]) + "\n")
with open(f"{dir}/one.txt", "w") as f:
    for r in range(3 * plots):
        f.write("%d %.4f\n" % (r, random.random()))
EOF
start_xvfb
log=$dir/runs.txt
: >"$log"
for ((n = 1; n <= runs; n++)); do
  for k in "${!builds[@]}"; do
    for input in many one; do
      line=$("${builds[$k]}" -N "$dir/$input.txt")
      echo "${names[$k]} $input $line" | tee -a "$log"
    done
  done
done
python3 - "$log" <<'EOF'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    w = line.split()
    runs.setdefault((w[0], w[1]), []).append((float(w[5]), float(w[11])))
print("\nbuild input   frame s: median (min-max)       total s: median (min-max)")
for (build, input), v in sorted(runs.items()):
    f = [a for a, _ in v]
    t = [b for _, b in v]
    print(f"{build:5} {input:5}   {statistics.median(f):.3f} ({min(f):.3f}-{max(f):.3f})"
          f"          {statistics.median(t):.3f} ({min(t):.3f}-{max(t):.3f})")
EOF
