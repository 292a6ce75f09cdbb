#!/usr/bin/env bash
# The bundled examples are well-formed inputs, the scripts that make the
# larger ones make what they promise, and the README's commands for files
# from other programs (--tolerant, and the filters for what it does not do)
# read the examples made like such files.
# Usage: examples_test.sh SOURCE_DIR LUMIGRAF
set -euo pipefail
src=$1
lumigraf=$2
examples=$src/examples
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

# The commands for files from other programs (with --tolerant, and the
# filters for what it does not do): the commands of the README section, as
# they stand, one code block each, run from a copy of the tree's
# examples/ with every awk that is installed. The lumigraf they find on PATH
# reports what it read (-v) and stops before its window (no DISPLAY), so
# its messages end with "Can't open display" once the data is read and
# every plot has passed its checks; it also keeps its arguments and what
# came on its standard input.
mkdir "$work/bin" "$work/awk"
cat >"$work/bin/lumigraf" <<END
#!/usr/bin/env bash
printf '%s\n' "\$@" >args
for a; do
  if [ "\$a" = -P ]; then
    tee piped | env -u DISPLAY "$lumigraf" -v "\$@"
    exit \${PIPESTATUS[1]}
  fi
done
exec env -u DISPLAY "$lumigraf" -v "\$@" </dev/null
END
chmod +x "$work/bin/lumigraf"
"$src/tests/support/readme_recipes.sh" "$src/README.md" "$work"

# What each command must give, in the order of the README: lumigraf's
# messages, and lines that its standard input (piped) or its arguments
# (args, one a line) must hold, as "FILE LINE-NUMBER TEXT|...".
report() { # lines, values per line, input name
  printf 'lumigraf Info: read in (%d lines) x (%d values/line) = (%d values) from file: %s\n' \
    "$1" "$2" $(($1 * $2)) "$3"
}
labels() { printf 'lumigraf Info: read in labels <%s> from file: %s\n' "$1" "${2:-PIPE STDIN}"; }
passed_over() { # comment, heading, blank lines, breaks, missing values, input name
  printf 'lumigraf Info: passed over %d comment line(s), %d heading line(s) and %d blank line(s), broke the line at %d of them (a row of nan each) and read %d missing value(s) as nan in file: %s\n' "$@"
}
no_display="lumigraf ERROR: Can't open display"
row_numbers() { printf 'lumigraf Info: field %d holds the row numbers of %s, labelled row\n' "$@"; }
date_field() { printf 'lumigraf Info: field %d holds dates of the format given, read as seconds since 1970 UTC, in file: %s\n' "$@"; }
expected=(
  "$(labels 'minutes celsius' examples/logger.dat; report 11 2 examples/logger.dat
     passed_over 3 1 2 1 0 examples/logger.dat; echo "$no_display")"
  "$(labels 'time position' examples/runs.dat; report 30 2 examples/runs.dat; passed_over 6 1 3 3 0 examples/runs.dat
     echo 'lumigraf Info: field 0 does not increase (value number 10), so the default plots are phase plots'
     echo "$no_display")"
  "$(labels 'hour temperature humidity wind_speed' examples/gaps.csv; report 10 4 examples/gaps.csv
     passed_over 0 1 0 0 7 examples/gaps.csv; echo "$no_display")"
  "$(labels 'day,rainfall mm,sunshine h,max temp C' examples/quoted.csv; report 7 4 examples/quoted.csv
     passed_over 0 1 0 0 0 examples/quoted.csv; echo "$no_display")"
  "$(labels 'time level_cm flow_l/s' examples/readings.csv; report 8 3 examples/readings.csv
     passed_over 0 1 0 0 0 examples/readings.csv; echo "$no_display")"
  "$(labels 'Date Open High Low Close Volume' examples/prices.csv; report 9 6 examples/prices.csv
     passed_over 0 1 0 0 0 examples/prices.csv; date_field 0 examples/prices.csv; echo "$no_display")"
  "$(labels 'r b swpd free buff cache si so bi bo in cs us sy id wa st' examples/monitor.txt
     report 12 17 examples/monitor.txt; passed_over 0 4 0 0 0 examples/monitor.txt
     row_numbers 17 examples/monitor.txt; echo "$no_display")"
  "$(labels 'Device tps kB_read/s kB_wrtn/s kB_dscd/s kB_read kB_wrtn kB_dscd' examples/disks.txt
     report 16 8 examples/disks.txt; passed_over 0 7 13 10 0 examples/disks.txt
     echo 'lumigraf Info: field 0 holds text, read as nan, in file: examples/disks.txt'
     row_numbers 8 examples/disks.txt; echo "$no_display")"
  "$(report 9 2 run000; report 9 2 run001; report 9 2 run002; echo "$no_display")"
)
held=(
  "args 2 --tolerant|args 3 examples/logger.dat"
  "args 2 --tolerant|args 3 examples/runs.dat"
  "args 2 --tolerant"
  "args 3 -L|args 4 ,"
  "args 2 --tolerant"
  "args 2 --tolerant|args 3 --date-format=%m/%d/%Y"
  "args 2 --tolerant|args 5 n 12 n 13"
  "args 2 --tolerant|args 4 1 n"
  "args 4 1 0 3 2 5 4 "
)
count=$(find "$work" -maxdepth 1 -name 'recipe*' | wc -l)
[ "$count" -eq ${#expected[@]} ] ||
  fail "the README has $count commands for files from other programs; this test knows ${#expected[@]}"
awks=(mawk)
command -v gawk >/dev/null && awks+=(gawk)
for a in "${awks[@]}"; do
  ln -sf "$(command -v "$a")" "$work/awk/awk"
  for n in $(seq 1 "$count"); do
    run=$work/run-$a-$n
    mkdir "$run"
    cp -r "$examples" "$run/examples"
    (cd "$run" && PATH="$work/bin:$work/awk:$PATH" bash "$work/recipe$n" >"$run/out" 2>"$run/err") || true
    what="README command $n with $a, $(head -n 1 "$work/recipe$n")"
    [ "$(cat "$run/err")" = "${expected[n - 1]:-}" ] ||
      fail "$what"$'\n'"gave:"$'\n'"$(cat "$run/err")"$'\n'"instead of:"$'\n'"${expected[n - 1]:-}"
    IFS='|' read -r -a checks <<<"${held[n - 1]:-}"
    for check in "${checks[@]}"; do
      file=${check%% *} rest=${check#* }
      line=${rest%% *} text=${rest#* }
      got=$(sed -n "${line}p" "$run/$file" 2>/dev/null)
      [ "$got" = "$text" ] || fail "$what: line $line of its $file is '$got', not '$text'"
    done
  done
done

# The manual page shows the same commands, line for line.
if command -v man >/dev/null; then
  MANWIDTH=120 man -l "$src/man/lumigraf.1" 2>/dev/null | sed 's/^ *//' >"$work/man.txt"
  for n in $(seq 1 "$count"); do
    while IFS= read -r line; do
      line=${line#"${line%%[! ]*}"}
      grep -Fxq -- "$line" "$work/man.txt" ||
        fail "the manual page does not show this line of README command $n: $line"
    done <"$work/recipe$n"
  done
else
  fail "man is not installed (scripts/deps test installs it)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the examples are well-formed, and the commands for files from other programs work"
