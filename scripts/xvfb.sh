# The private X server of the scripts and the benchmarks, shared by them
# (sourced, not run): a 1280x1024 screen of 24 bits on a display number that
# the server picks itself (-displayfd), without TCP.
#   start_xvfb [OPTION...]  starts it with the Xvfb options given, exports DISPLAY
#                           and leaves its process id in xvfb_pid
#   stop_xvfb               stops it, when it was started; for an EXIT trap
xvfb_pid=""

start_xvfb() {
  local number
  exec 3< <(Xvfb -displayfd 1 "$@" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  read -r number <&3
  export DISPLAY=":$number"
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
