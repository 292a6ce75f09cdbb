# Shared by the benchmark scripts (sourced): builds the benchmark targets
# named and starts a private Xvfb for the rest of the script.
#   build_bench TARGET...   configure build-bench with the benchmarks and build them
#   start_xvfb              start Xvfb on a free display, export DISPLAY, stop it on exit
build_bench() {
  scripts/deps bench
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIGRAF_BENCH=ON -DLUMIGRAF_TESTS=OFF >/dev/null
  cmake --build build-bench -j 6 --target "$@" >/dev/null
}

start_xvfb() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  read -r number <&3
  export DISPLAY=":$number"
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
}
