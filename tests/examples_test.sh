#!/usr/bin/env bash
# The bundled examples are well-formed inputs, and the scripts that make the
# larger ones make what they promise.
# Usage: examples_test.sh SOURCE_DIR
set -euo pipefail
examples=$1/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# An ASCII input: every data line has the first line's number of values, all
# numbers, no blank lines, at least two lines, and field 0 increasing when a
# function plot of it is meant. With a heading line (-R) it is skipped.
check_ascii() { # file, lines to skip, whether field 0 must increase
  awk -v skip="$2" -v increasing="$3" '
    NR <= skip { next }
    { n = split($0, v, /[ \t,]+/); first = (v[1] == "") ? 2 : 1 }
    NR == skip + 1 { fields = n - first + 1 }
    n - first + 1 < fields { print FILENAME ": line " NR " has too few values"; bad = 1 }
    { for (i = first; i < first + fields; i++)
        if (v[i] !~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/) {
          print FILENAME ": line " NR ": " v[i] " is not a number"; bad = 1 } }
    increasing && NR > skip + 1 && v[first] + 0 <= last { print FILENAME ": field 0 does not increase at line " NR; bad = 1 }
    { last = v[first] + 0; count++ }
    END { if (count < 2) { print FILENAME ": fewer than two data lines"; bad = 1 }; exit bad }
  ' "$1" || fail "$1 is not a well-formed input"
}
check_ascii "$examples/sine.dat" 0 1
check_ascii "$examples/waves.dat" 0 1
check_ascii "$examples/oscillator.dat" 0 1
check_ascii "$examples/weather.dat" 1 1
[ "$(head -n 1 "$examples/weather.dat")" = "hour temperature humidity wind" ] ||
  fail "weather.dat has lost its label line"

# The binary example: a field count of 3, then whole records of 3 doubles.
size=$(stat -c %s "$examples/spiral.bin")
[ $(((size - 4) % 24)) -eq 0 ] && [ "$size" -gt 52 ] || fail "spiral.bin has $size bytes, not 4 + 3 doubles per record"
"$examples/make-spiral" "$work/spiral.bin"
if [ "$(perl -e 'print unpack("C", pack("l", 1))')" = 1 ]; then
  # The committed file was made on a little-endian machine.
  cmp -s "$work/spiral.bin" "$examples/spiral.bin" || fail "make-spiral no longer makes spiral.bin"
fi
[ "$(od -A n -t d4 -N 4 "$work/spiral.bin" | tr -d ' ')" = 3 ] || fail "make-spiral writes a wrong field count"

# make-million makes the number of rows asked for, a million by default.
"$examples/make-million" 1000 >"$work/small.dat"
[ "$(wc -l <"$work/small.dat")" -eq 1000 ] || fail "make-million 1000 did not make 1000 rows"
check_ascii "$work/small.dat" 0 1
[ "$("$examples/make-million" | wc -l)" -eq 1000000 ] || fail "make-million did not make a million rows"
"$examples/make-million" ten 2>/dev/null && fail "make-million accepted a row count that is not a number"

[ "$failures" -eq 0 ] || exit 1
echo "the examples are well-formed"
