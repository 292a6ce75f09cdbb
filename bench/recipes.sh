#!/usr/bin/env bash
# Measures the README's filters for files from other programs (section
# "Files from other programs") on large inputs shaped like the examples
# they name: the commands are taken from the README as they stand, with
# examples/NAME replaced by a file of ROWS rows of the same kind. For each
# command, with hyperfine (median, minimum and maximum of RUNS runs):
#   filter      the command with lumigraf replaced by a sink that reads
#               and drops its standard input: what the filter itself costs,
#               with mawk (Debian's awk) and, when installed, gawk;
#   whole       the command as it stands, lumigraf reading everything and
#               checking the plots (no DISPLAY, so it stops before its
#               window), with mawk;
#   lumigraf    lumigraf reading the filtered rows from a file, for the
#               commands that pipe into it: what the reading costs without
#               the filter.
# Usage: bench/recipes.sh [DIR] [ROWS] [RUNS]
#        (default /tmp/lumigraf-recipes, 10000000 rows, 3 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
dir=${1:-/tmp/lumigraf-recipes}
rows=${2:-10000000}
runs=${3:-3}
scripts/deps bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIGRAF_TESTS=OFF >/dev/null
cmake --build build-bench -j 6 --target lumigraf >/dev/null
bin=$top/build-bench/lumigraf
mkdir -p "$dir/big" "$dir/work"

# The commands of the README section, one file each.
tests/support/readme_recipes.sh README.md "$dir"

# The large inputs, made once: the shapes of the examples, ROWS data rows.
make_input() { # name, awk program that prints the rows
  [ -s "$dir/big/$1" ] && return 0
  echo "making $dir/big/$1 ($rows rows)" >&2
  mawk -v rows="$rows" "$2" >"$dir/big/$1.part"
  mv "$dir/big/$1.part" "$dir/big/$1"
}
# Days from 1970 to a civil date, for the dates.
civil='function civil(d,   z, era, doe, yoe, doy, mp) {
  z = d + 719468; era = int(z / 146097); doe = z - era * 146097
  yoe = int((doe - int(doe / 1460) + int(doe / 36524) - int(doe / 146096)) / 365)
  doy = doe - (365 * yoe + int(yoe / 4) - int(yoe / 100)); mp = int((5 * doy + 2) / 153)
  D = doy - int((153 * mp + 2) / 5) + 1; M = mp < 10 ? mp + 3 : mp - 9
  Y = yoe + era * 400 + (M <= 2)
}'
make_input logger.dat 'BEGIN { print "# logger export"; print "# minutes  celsius"
  for (i = 0; i < rows; i++) {
    if (i > 0 && i % 100000 == 0) { print ""; print "# paused" }
    printf "%.3f %.6f\n", i / 1000, sin(i / 50000) + 0.2 * sin(i / 1000) } }'
make_input runs.dat 'BEGIN { print "# runs, blocks of 100000 rows"
  for (i = 0; i < rows; i++) {
    if (i > 0 && i % 100000 == 0) { print ""; print "# next run" }
    t = (i % 100000) / 1000; printf "%.3f %.6f\n", t, exp(-t / (1 + int(i / 100000))) * cos(2 * t) } }'
four='for (i = 0; i < rows; i++) {
    x = i / 1000; a = sprintf("%.6f", sin(x / 50)); b = sprintf("%.6f", cos(x / 80)); c = sprintf("%.3f", 20 + sin(x))
    if (gaps && i % 97 == 5) a = ""; if (gaps && i % 89 == 7) b = ""; if (gaps && i % 101 == 9) c = ""
    printf "%.3f%s%s%s%s%s%s\n", x, FS, a, FS, b, FS, c }'
make_input station.csv "BEGIN { FS = \",\"; print \"hour,temperature,humidity,wind speed\"; $four }"
make_input quoted.csv "BEGIN { FS = \",\"; print \"\\\"day\\\",\\\"rainfall mm\\\",\\\"sunshine h\\\",\\\"max temp C\\\"\"; $four }"
make_input gaps.csv "BEGIN { FS = \",\"; gaps = 1; print \"hour,temperature,humidity,wind speed\"; $four }"
make_input gaps.tsv "BEGIN { FS = \"\\t\"; gaps = 1; print \"hour\\ttemperature\\thumidity\\twind speed\"; $four }"
# One row a day over a hundred years, again and again: the dates do not
# always increase, so lumigraf stops at the plot check, after the reading.
make_input prices.csv "$civil"' BEGIN { print "Date,Open,High,Low,Close,Volume"
  for (i = 0; i < rows; i++) { civil(7305 + i % 36524); v = 10 + sin(i / 5000)
    printf "%d/%d/%d,%.2f,%.2f,%.2f,%.2f,%d\n", M, D, Y, v, v + 0.1, v - 0.1, v + 0.05, 1000000 + i % 50000 } }'
make_input readings.csv "$civil"' BEGIN { print "time,level cm,flow l/s"; t0 = 1773475200
  for (i = 0; i < rows; i++) { s = t0 + i; civil(int(s / 86400)); r = s % 86400
    printf "%04d-%02d-%02dT%02d:%02d:%02d,%.1f,%.2f\n", Y, M, D, int(r / 3600), int(r % 3600 / 60), r % 60, 40 + sin(i / 5000), 3 + cos(i / 7000) } }'

# vmstat's rows, its two heading lines again every 100000 rows; iostat's
# reports of one device, a heading and two blank lines each (the rows of the
# blank lines count: a third of ROWS reports).
make_input monitor.txt 'BEGIN { h1 = "procs -----------memory---------- ---swap-- -----io---- -system-- ------cpu-----"
  h2 = " r  b   swpd   free   buff  cache   si   so    bi    bo   in   cs us sy id wa st"; print h1; print h2
  for (i = 0; i < rows; i++) { if (i > 0 && i % 100000 == 0) { print h1; print h2 }
    us = int(40 + 30 * sin(i / 2000)); sy = int(10 + 6 * cos(i / 3000))
    printf "%2d  0      0 %7d 111504 15588376    0    0 %5d %5d %4d %4d %2d %2d %2d  0  0\n", i % 9, 3950000 - i % 5000,
      i % 200, 1000 + i % 9000, 1500 + i % 700, 3100 - i % 900, us, sy, 100 - us - sy } }'
make_input disks.txt 'BEGIN { print "Linux 6.1.0 (host) \t01/05/27 \t_x86_64_\t(4 CPU)"; print ""
  for (i = 0; i < rows / 3; i++) { tps = 20 + 10 * sin(i / 1000)
    print "Device             tps    kB_read/s    kB_wrtn/s    kB_dscd/s    kB_read    kB_wrtn    kB_dscd"
    printf "vda          %10.2f %12.2f %12.2f %12.2f %10d %10d %10d\n\n\n", tps, 0, 2 * tps, 2 * tps, 0, 2 * tps, 2 * tps } }'

# lumigraf and awk as the commands find them on PATH.
mkdir -p "$dir/sink" "$dir/real" "$dir/save" "$dir/mawk" "$dir/gawk"
cat >"$dir/sink/lumigraf" <<'EOF'
#!/bin/sh
for a; do [ "$a" = -P ] && exec cat >/dev/null; done
exit 0
EOF
cat >"$dir/real/lumigraf" <<EOF
#!/bin/sh
exec env -u DISPLAY "$bin" -v "\$@"
EOF
cat >"$dir/save/lumigraf" <<EOF
#!/bin/sh
for a; do [ "\$a" = -P ] && exec cat >"$dir/filtered"; done
exit 0
EOF
chmod +x "$dir"/sink/lumigraf "$dir"/real/lumigraf "$dir"/save/lumigraf
ln -sf "$(command -v mawk)" "$dir/mawk/awk"
awks=(mawk)
if command -v gawk >/dev/null; then
  ln -sf "$(command -v gawk)" "$dir/gawk/awk"
  awks+=(gawk)
else
  echo "gawk is not installed: only mawk is measured" >&2
fi

# One hyperfine measurement: prints "median (min-max)" in seconds.
measure() { # PATH prefix, command
  (cd "$dir/work" && PATH="$1:$PATH" hyperfine --shell=bash -i -r "$runs" --style none \
     --prepare 'rm -f run???' --export-json "$dir/last.json" "$2" >/dev/null 2>&1)
  python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print("%.2f s (%.2f-%.2f)" % (r["median"], r["min"], r["max"]))' "$dir/last.json"
}

echo "rows: $rows, runs: $runs, $(nproc) CPUs of its affinity; $(mawk -W version 2>&1 | head -1)${awks[1]:+; $(gawk --version | head -1)}"
count=$(ls "$dir"/recipe* | wc -l)
for n in $(seq 1 "$count"); do
  recipe=$dir/recipe$n
  cmd=$(sed "s|examples/|$dir/big/|g" "$recipe")
  echo
  sed 's/^/    /' "$recipe"
  # What lumigraf made of it, read report by read report.
  (cd "$dir/work" && rm -f run??? && PATH="$dir/real:$dir/mawk:$PATH" bash -c "$cmd" 2>&1 >/dev/null || true) |
    sed -n 's/^lumigraf Info: read in (\([0-9]*\) lines) x (\([0-9]*\) values.line).*/\1 x \2/p' |
    sort | uniq -c | awk '{ printf "%s%s inputs of %s lines x %s values", sep, $1, $2, $4; sep = ", " } END { print "" }' |
    sed 's/^/  lumigraf read: /'
  for a in "${awks[@]}"; do
    echo "  filter (awk = $a): $(measure "$dir/sink:$dir/$a" "$cmd")"
  done
  echo "  whole, into lumigraf: $(measure "$dir/real:$dir/mawk" "$cmd")"
  if grep -q -- '-P' "$recipe"; then
    (cd "$dir/work" && PATH="$dir/save:$dir/mawk:$PATH" bash -c "$cmd")
    args=$(grep -o 'lumigraf -P.*' "$recipe" | sed 's/^lumigraf -P//')
    echo "  lumigraf on the filtered rows: $(measure "$dir/real" "lumigraf -N$args $dir/filtered")"
  fi
done
rm -f "$dir/filtered" "$dir"/work/run???
