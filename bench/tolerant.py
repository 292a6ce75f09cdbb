#!/usr/bin/env python3
"""The cost of --tolerant on a large file from another program.

Two inputs of the same numbers, ROWS rows of four comma-separated columns
shaped like examples/gaps.csv ("%.3f,%.6f,%.6f,%.3f", x rising by 0.001):

  tolerant.csv  a heading line, a comment line every 1,000 lines, a blank
                line every 10,000 and 1 % of the fields empty;
  strict.csv    the same rows with every value written and nothing else;
  formats.csv   the same rows with a date-time by month/day/year in place of
                the hour ("01/04/2027 20:32:25", a second apart) and a site
                name, a text column, after it;
  strict-formats.csv  the same five fields as numbers in the strict format:
                the date as seconds since 1970, the site as its number.

Three commands, each up to the point where lumigraf would open its window
(there is no DISPLAY, so it ends with "Can't open display" once the data is
read, labelled and checked):

  strict     lumigraf -N strict.csv
  tolerant   lumigraf -N --tolerant tolerant.csv
  strict5    lumigraf -N strict-formats.csv
  formats    lumigraf -N --tolerant --date-format="%m/%d/%Y %H:%M:%S" formats.csv
  recipe     the filters of the README's "Files from other programs" for
             such a file, as a user chains them: sed turns comments away and
             blank lines into rows of nan, a second sed writes nan into the
             empty fields, and lumigraf -P -R -L , reads the heading and rows

The commands take turns, run by run, the order rotating; the figures are the
median and the range of the wall-clock times. The targets: tolerant at most
1.15 times strict, formats at most 1.5 times strict5 (the same fields), and
the recipe at least 5 times tolerant.

Usage: bench/tolerant.py [--rows N] [--runs N] [--dir DIR] [--lumigraf PATH]
(defaults: 10000000 rows, 7 runs, /tmp/lumigraf-tolerant, lumigraf built
into build-bench).
"""
import argparse
import math
import os
import random
import statistics
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADING = "hour,temperature,humidity,wind speed"
RECIPE = (
    "LC_ALL=C sed '/^[[:space:]]*#/d; s/^[[:space:]]*$/nan,nan,nan,nan/' {file} | "
    "LC_ALL=C sed -E '/,,|^,|,$/ {{ s/,,/,nan,/g; s/,,/,nan,/g; s/^,/nan,/; s/,$/,nan/ }}' | "
    "{lumigraf} -P -R -L ,"
)


def make_inputs(directory, rows):
    """Writes both inputs unless they are there already."""
    tolerant = os.path.join(directory, "tolerant-%d.csv" % rows)
    strict = os.path.join(directory, "strict-%d.csv" % rows)
    if os.path.exists(tolerant) and os.path.exists(strict):
        return tolerant, strict
    print("making %s and %s" % (tolerant, strict), file=sys.stderr)
    rng = random.Random(22)
    with open(tolerant + ".part", "w") as t, open(strict + ".part", "w") as s:
        t.write(HEADING + "\n")
        lines = 1
        out_t, out_s = [], []
        for i in range(rows):
            x = i / 1000
            values = ["%.3f" % x, "%.6f" % math.sin(x / 50), "%.6f" % math.cos(x / 80), "%.3f" % (20 + math.sin(x))]
            out_s.append(",".join(values))
            for k in range(4):
                if rng.random() < 0.01:
                    values[k] = ""
            # Line numbers of the file from 1: a blank line at every
            # 10,000th, a comment at every other 1,000th.
            while (lines + 1) % 1000 == 0:
                out_t.append("" if (lines + 1) % 10000 == 0 else "# logger note %d" % (lines + 1))
                lines += 1
            out_t.append(",".join(values))
            lines += 1
            if len(out_s) >= 100000:
                t.write("\n".join(out_t) + "\n")
                s.write("\n".join(out_s) + "\n")
                out_t, out_s = [], []
        if out_s:
            t.write("\n".join(out_t) + "\n")
            s.write("\n".join(out_s) + "\n")
    os.rename(tolerant + ".part", tolerant)
    os.rename(strict + ".part", strict)
    return tolerant, strict


SITES = ["Berlin-Tegel", "Hamburg", "Muenchen Flughafen", "Koeln/Bonn", "Leipzig"]


def make_formats_input(directory, rows):
    """Writes formats.csv and strict-formats.csv unless they are there already."""
    path = os.path.join(directory, "formats-%d.csv" % rows)
    strict = os.path.join(directory, "strict-formats-%d.csv" % rows)
    if os.path.exists(path) and os.path.exists(strict):
        return path, strict
    print("making %s and %s" % (path, strict), file=sys.stderr)
    start = 1799094745  # 2027-01-04 20:32:25 UTC
    with open(path + ".part", "w") as f, open(strict + ".part", "w") as g:
        f.write("date,site,temperature,humidity,wind speed\n")
        out, out_s = [], []
        for i in range(rows):
            x = i / 1000
            t = time.gmtime(start + i)
            site = i // 1000 % len(SITES)
            values = "%.6f,%.6f,%.3f" % (math.sin(x / 50), math.cos(x / 80), 20 + math.sin(x))
            out.append("%02d/%02d/%04d %02d:%02d:%02d,%s,%s" % (
                t.tm_mon, t.tm_mday, t.tm_year, t.tm_hour, t.tm_min, t.tm_sec, SITES[site], values))
            out_s.append("%d,%d,%s" % (start + i, site, values))
            if len(out) >= 100000:
                f.write("\n".join(out) + "\n")
                g.write("\n".join(out_s) + "\n")
                out, out_s = [], []
        if out:
            f.write("\n".join(out) + "\n")
            g.write("\n".join(out_s) + "\n")
    os.rename(path + ".part", path)
    os.rename(strict + ".part", strict)
    return path, strict


def build():
    subprocess.run(["cmake", "-S", TOP, "-B", os.path.join(TOP, "build-bench"), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DLUMIGRAF_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(TOP, "build-bench"), "-j", "6", "--target", "lumigraf"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(TOP, "build-bench", "lumigraf")


def run(command):
    """Seconds of one run of a shell command, and its standard error."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    start = time.perf_counter()
    p = subprocess.run(["bash", "-c", command], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    return seconds, p.stderr.decode(errors="replace")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rows", type=int, default=10000000)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--dir", default="/tmp/lumigraf-tolerant")
    ap.add_argument("--lumigraf")
    args = ap.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    lumigraf = args.lumigraf or build()
    tolerant, strict = make_inputs(args.dir, args.rows)
    formats, strict_formats = make_formats_input(args.dir, args.rows)
    commands = {
        "strict": "%s -N %s" % (lumigraf, strict),
        "tolerant": "%s -N --tolerant %s" % (lumigraf, tolerant),
        "strict5": "%s -N %s" % (lumigraf, strict_formats),
        "formats": "%s -N --tolerant --date-format='%%m/%%d/%%Y %%H:%%M:%%S' %s" % (lumigraf, formats),
        "recipe": RECIPE.format(file=tolerant, lumigraf=lumigraf),
    }
    # Every command must read every row and pass the checks.
    for name, command in commands.items():
        _, err = run(command.replace(" -N ", " -N -v ").replace(" -P ", " -P -v "))
        report = [line for line in err.splitlines() if "read in (" in line]
        if not err.rstrip().endswith("Can't open display") or not report:
            sys.exit("%s did not read its input:\n%s" % (name, err))
        print("%-8s %s\n         %s" % (name, command, report[0]))
    times = {name: [] for name in commands}
    names = list(commands)
    for r in range(args.runs):
        order = names[r % len(names):] + names[:r % len(names)]
        for name in order:
            times[name].append(run(commands[name])[0])
    print("\nrows: %d, runs: %d, %d cores, load %.1f" % (args.rows, args.runs, os.cpu_count(), os.getloadavg()[0]))
    medians = {}
    for name in names:
        t = times[name]
        medians[name] = statistics.median(t)
        print("%-8s %.3f s (%.3f-%.3f)" % (name, medians[name], min(t), max(t)))
    ratio = medians["tolerant"] / medians["strict"]
    formats_ratio = medians["formats"] / medians["strict5"]
    speedup = medians["recipe"] / medians["tolerant"]
    print("tolerant / strict: %.2f (target at most 1.15): %s" % (ratio, "met" if ratio <= 1.15 else "missed"))
    print("formats / strict5: %.2f (target at most 1.5): %s" %
          (formats_ratio, "met" if formats_ratio <= 1.5 else "missed"))
    print("recipe / tolerant: %.1f (target at least 5): %s" % (speedup, "met" if speedup >= 5 else "missed"))


if __name__ == "__main__":
    main()
