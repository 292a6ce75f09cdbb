#!/usr/bin/env bash
# Start-up to the first complete frame for a 10-million-point function plot,
# against the loading alone, on a private Xvfb.
#   bench/first_frame.sh [points]      (default 10000000)
set -euo pipefail
cd "$(dirname "$0")/.."
points=${1:-10000000}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLUMIGRAF_BENCH=ON -DLUMIGRAF_TESTS=OFF >/dev/null
cmake --build build-bench -j6 --target first_frame lumigraf >/dev/null

data=${TMPDIR:-/tmp}/lumigraf-bench-$points.dat
if [ ! -s "$data" ]; then
  # x the count, y a noisy sine: a function plot.
  awk -v n="$points" 'BEGIN { srand(1); for (i = 0; i < n; i++) printf "%d %.6f\n", i, sin(6 * i / n) + (rand() - 0.5) * 0.1 }' > "$data"
fi

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r number <&3
export DISPLAY=":$number"
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT

echo "data: $data ($points points, $(du -h "$data" | cut -f1))"
for run in 1 2 3; do
  build-bench/bench/first_frame -N "$data"
done
echo "drawing alone, data built in memory:"
build-bench/bench/first_frame --synthetic "$points"
