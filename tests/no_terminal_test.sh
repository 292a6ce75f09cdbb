#!/usr/bin/env bash
# Where no pseudo-terminal can be had (a fresh root without /dev/pts
# mounted), the test that types at a terminal is skipped with its reason
# and the run passes. The want of /dev/pts is made in a mount namespace of
# its own, over which an empty folder hides the terminals; where namespaces
# cannot be made (no privilege), this test is skipped (status 77).
set -u
core_tests=$1
if ! unshare --mount true 2>/dev/null; then
  echo "no mount namespace can be made here"
  exit 77
fi
out=$(unshare --mount sh -c 'mount -t tmpfs none /dev/pts && exec "$0" --gtest_filter=ProgramTerminal.*' \
      "$core_tests" 2>&1)
status=$?
echo "$out"
[ $status -eq 0 ] || { echo "FAIL: the run ended with status $status"; exit 1; }
grep -q '^\[  SKIPPED \] ProgramTerminal.BadTypedLineIsReportedAtOnce' <<<"$out" ||
  { echo "FAIL: the terminal test was not skipped"; exit 1; }
grep -q 'no pseudo-terminal can be had here (openpty: ' <<<"$out" ||
  { echo "FAIL: the skip gives no reason"; exit 1; }
