# Shared by the benchmark scripts (sourced): builds the benchmark targets
# named and starts a private Xvfb (scripts/xvfb.sh) for the rest of the script.
#   build_bench TARGET...   configure build-bench with the benchmarks and build them
#   start_xvfb              start Xvfb on a free display, export DISPLAY; it stops on exit
source scripts/xvfb.sh
trap stop_xvfb EXIT

build_bench() {
  scripts/deps bench
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIGRAF_BENCH=ON -DLUMIGRAF_TESTS=OFF >/dev/null
  cmake --build build-bench -j 6 --target "$@" >/dev/null
}
