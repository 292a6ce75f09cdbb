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

Five commands, each timed as a user sees it, from its start to the first
complete picture on a virtual X server of its own (a new Xvfb for every
run; the first frame as bench/vs_peers.py times it: the program and its X
server idle, the data's colour on the window):

  strict     lumigraf -N strict.csv
  tolerant   lumigraf -N --tolerant tolerant.csv
  strict5    lumigraf -N strict-formats.csv
  formats    lumigraf -N --tolerant --date-format="%m/%d/%Y %H:%M:%S" formats.csv
  recipe     the filters of the README's "Files from other programs" for
             such a file, as a user chains them: sed turns comments away and
             blank lines into rows of nan, a second sed writes nan into the
             empty fields, and lumigraf -P -R -L , reads the heading and rows

The commands take turns, run by run, the order rotating; the figures are the
median and the range of the first frames, and the peak memory of each
command's process tree. The targets: tolerant at most 1.15 times strict,
formats at most 1.5 times strict5 (the same fields), and the recipe at
least 5 times tolerant. The CPUs are those of the process's affinity (run
it under taskset to choose them).

Usage: bench/tolerant.py [--rows N] [--runs N] [--dir DIR] [--lumigraf PATH]
                         [--commands NAME,...]
(defaults: 10000000 rows, 7 runs, /tmp/lumigraf-tolerant, lumigraf built
into build-bench, all five commands). --commands strict,tolerant,strict5,formats
leaves the recipe out (on one CPU it takes seconds a run), and a ratio
whose commands were left out is not printed.
"""
import argparse
import math
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "bench"))
from peers.programs import Lumigraf  # noqa: E402
from peers.session import Session  # noqa: E402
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


class Command(Lumigraf):
    """One of the commands, run as a program with a window; a shell
    pipeline's idleness is its lumigraf's."""

    def __init__(self, binary, key, argv, pipeline=False):
        super().__init__(binary)
        self.key = self.label = key
        self.command = argv
        # The name the kernel keeps of the pipeline's lumigraf: its file's,
        # cut to 15 characters (a binary copied under another name too).
        self.main_comm = os.path.basename(binary)[:15] if pipeline else None
        if pipeline:  # ending the shell would leave lumigraf behind
            self.kill_signal = signal.SIGKILL

    def argv(self, kind, path):
        return self.command

    @staticmethod
    def is_data(c):
        """Any plot's colour: the four plots cover one another, so the
        first one's may be hidden. The background is black, the axes grey."""
        return not (c >> 16 == (c >> 8) & 0xFF == c & 0xFF)


def first_frame(program, workdir, settings, limits):
    """Seconds to the first frame, standard error, and peak memory of one run."""
    session = Session(program, "ascii4", None, settings, workdir, None, limits)
    try:
        seconds = session.first_frame()
        messages = session.messages()
    finally:
        memory = session.end()
    return seconds, messages, memory.get("rss")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rows", type=int, default=10000000)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--dir", default="/tmp/lumigraf-tolerant")
    ap.add_argument("--lumigraf")
    ap.add_argument("--commands", help="the commands to time, by name, comma-separated")
    args = ap.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    lumigraf = os.path.abspath(args.lumigraf) if args.lumigraf else build()
    tolerant, strict = make_inputs(args.dir, args.rows)
    formats, strict_formats = make_formats_input(args.dir, args.rows)
    shell = lambda line: ["bash", "-c", line]
    commands = {
        "strict": ("%s -N %s" % (lumigraf, strict), False),
        "tolerant": ("%s -N --tolerant %s" % (lumigraf, tolerant), False),
        "strict5": ("%s -N %s" % (lumigraf, strict_formats), False),
        "formats": ("%s -N --tolerant --date-format='%%m/%%d/%%Y %%H:%%M:%%S' %s" % (lumigraf, formats), False),
        "recipe": (RECIPE.format(file=tolerant, lumigraf=lumigraf), True),
    }
    if args.commands:
        chosen = args.commands.split(",")
        unknown = [name for name in chosen if name not in commands]
        if unknown:
            sys.exit("no such command: %s (they are %s)" % (", ".join(unknown), ", ".join(commands)))
        commands = {name: commands[name] for name in chosen}
    settings = argparse.Namespace(quiet=0.3, save=False, readouts=False)
    limits = argparse.Namespace(timeout=600, mem_cap=16 << 30)
    programs = {name: Command(lumigraf, name, shell(("exec " if not pipe else "") + line), pipe)
                for name, (line, pipe) in commands.items()}
    with tempfile.TemporaryDirectory(prefix="lumigraf-tolerant-") as workdir:
        # Every command must read every row and pass the checks.
        for name, (line, pipe) in commands.items():
            verbose = Command(lumigraf, name, shell(("exec " if not pipe else "") +
                                                    line.replace(" -N ", " -N -v ").replace(" -P ", " -P -v ")), pipe)
            _, err, _ = first_frame(verbose, workdir, settings, limits)
            report = [line for line in err.splitlines() if "read in (" in line]
            if not report:
                sys.exit("%s did not read its input:\n%s" % (name, err))
            print("%-8s %s\n         %s" % (name, line, report[0]))
        times = {name: [] for name in commands}
        memory = {name: [] for name in commands}
        names = list(commands)
        load_before = os.getloadavg()
        for r in range(args.runs):
            order = names[r % len(names):] + names[:r % len(names)]
            for name in order:
                seconds, _, rss = first_frame(programs[name], workdir, settings, limits)
                times[name].append(seconds)
                memory[name].append(rss)
    print("\nrows: %d, runs: %d, %d CPUs of this process's affinity (the machine has %d), load %.1f before, "
          "%.1f after" % (args.rows, args.runs, len(os.sched_getaffinity(0)), os.cpu_count(), load_before[0],
                          os.getloadavg()[0]))
    print("first frame, median (range), and peak memory of the process tree:")
    medians = {}
    for name in names:
        t = times[name]
        medians[name] = statistics.median(t)
        print("%-8s %.3f s (%.3f-%.3f), %.0f MiB" % (name, medians[name], min(t), max(t),
                                                     statistics.median(memory[name]) / 2**20))
    # Each ratio whose two commands ran: its name, its figures' format and
    # whether it meets its target.
    ratios = [
        ("tolerant", "strict", "%.2f (target at most 1.15)", lambda r: r <= 1.15),
        ("formats", "strict5", "%.2f (target at most 1.5)", lambda r: r <= 1.5),
        ("recipe", "tolerant", "%.1f (target at least 5)", lambda r: r >= 5),
    ]
    for over, under, figure, met in ratios:
        if over in medians and under in medians:
            r = medians[over] / medians[under]
            print("%s / %s: %s: %s" % (over, under, figure % r, "met" if met(r) else "missed"))


if __name__ == "__main__":
    main()
