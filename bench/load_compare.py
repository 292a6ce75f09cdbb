#!/usr/bin/env python3
"""Loading and first frame of two builds of lumigraf, side by side.

For each input it runs both builds in turns (the order alternating from run
to run), on every CPU the process may use and on one (taskset), and prints
the median and the range of the wall time and of the peak resident memory
(ru_maxrss from wait4):

  load   the program from process start until it ends at the windows
         (run without DISPLAY): reading, labels and plot checks, and the
         start of a process;
  frame  bench/first_frame on a private Xvfb: start-up to the first complete
         frame, as first_frame itself reports it ("total"), and its memory.

Inputs (bench/make_inputs, ROWS rows): "%.6f %.6f" in ASCII and in binary,
plotted with -f "1 0", and "%.6f %.6f %.6f %.6f" with -f "1 0", of which two
fields are stored.

Usage: bench/load_compare.py OLD_BUILD NEW_BUILD [--runs N] [--rows ROWS]
                             [--data DIR] [--cpu N] [--modes load,frame]
OLD_BUILD and NEW_BUILD are build directories configured with
-DLUMIGRAF_BENCH=ON (lumigraf and bench/first_frame in them), for example a
build of main and one of a branch.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

INPUTS = [
    ("ASCII, 2 fields", "ascii-{rows}.txt", ["-f", "1 0"]),
    ("binary, 2 fields", "binary-{rows}.bin", ["-b", "-f", "1 0"]),
    ("ASCII, 4 fields, -f \"1 0\"", "ascii4-{rows}.txt", ["-f", "1 0"]),
]


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def run(command, env):
    """Wall seconds, peak RSS in bytes, CPU seconds, standard output and
    standard error of one run."""
    with tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=err)
        out = proc.stdout.read().decode()
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
        err.seek(0)
        return seconds, usage.ru_maxrss * 1024, usage.ru_utime + usage.ru_stime, out, err.read().decode()


def first_frame_total(out, err):
    words = out.split()
    if "total" not in words:
        sys.exit(f"first_frame printed no figures: {out}{err}")
    return float(words[words.index("total") + 1])


class Xvfb:
    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                      "-noreset"],
                                     pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            number += os.read(r, 16)
        os.close(r)
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def fmt(values, scale, unit, digits):
    m = statistics.median(values) * scale
    return f"{m:.{digits}f} {unit} [{min(values) * scale:.{digits}f}–{max(values) * scale:.{digits}f}]"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--rows", type=int, default=10_000_000)
    ap.add_argument("--data", default="/tmp/lumigraf-bench")
    ap.add_argument("--cpu", type=int, default=0, help="the CPU of the one-CPU runs")
    ap.add_argument("--modes", default="load,frame")
    a = ap.parse_args()
    modes = a.modes.split(",")
    builds = {"old": os.path.abspath(a.old), "new": os.path.abspath(a.new)}
    subprocess.run([os.path.join(builds["new"], "bench", "make_inputs"), a.data, str(a.rows)], check=True,
                   stdout=subprocess.DEVNULL)
    log("load average before:", open("/proc/loadavg").read().strip())
    xvfb = Xvfb() if "frame" in modes else None
    rows = []
    try:
        for mode in modes:
            env = dict(os.environ)
            if mode == "load":
                env.pop("DISPLAY", None)
            else:
                env["DISPLAY"] = xvfb.display
            for name, pattern, args in INPUTS:
                path = os.path.join(a.data, pattern.format(rows=a.rows))
                for cpus in ("all", "one"):
                    seen = {b: ([], [], []) for b in builds}
                    for r in range(a.runs):
                        for b in (("old", "new") if r % 2 == 0 else ("new", "old")):
                            program = "lumigraf" if mode == "load" else os.path.join("bench", "first_frame")
                            command = [os.path.join(builds[b], program), "-N"] + args + [path]
                            if cpus == "one":
                                command = ["taskset", "-c", str(a.cpu)] + command
                            seconds, rss, cpu, out, err = run(command, env)
                            if mode == "frame":
                                seconds = first_frame_total(out, err)
                            seen[b][0].append(seconds)
                            seen[b][1].append(rss)
                            seen[b][2].append(cpu)
                    rows.append((mode, name, cpus, seen))
                    old, new = seen["old"], seen["new"]
                    log(f"{mode} | {name} | {cpus} | time {fmt(old[0], 1, 's', 3)} -> {fmt(new[0], 1, 's', 3)}"
                        f" | RSS {fmt(old[1], 2**-20, 'MiB', 0)} -> {fmt(new[1], 2**-20, 'MiB', 0)}")
    finally:
        if xvfb:
            xvfb.stop()
    log("load average after:", open("/proc/loadavg").read().strip())
    print(f"{a.runs} runs of each, alternating; median [range]; {a.rows} rows; one CPU: taskset -c {a.cpu}\n")
    print("| what | input | CPUs | time old | time new | new/old | CPU time old | CPU time new "
          "| peak RSS old | peak RSS new |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for mode, name, cpus, seen in rows:
        old, new = seen["old"], seen["new"]
        ratio = statistics.median(new[0]) / statistics.median(old[0])
        cpu = (f"{fmt(old[2], 1, 's', 3)} | {fmt(new[2], 1, 's', 3)}" if cpus == "one" else "| ")
        print(f"| {mode} | {name} | {cpus} | {fmt(old[0], 1, 's', 3)} | {fmt(new[0], 1, 's', 3)} | {ratio:.2f} "
              f"| {cpu} | {fmt(old[1], 2**-20, 'MiB', 0)} | {fmt(new[1], 2**-20, 'MiB', 0)} |")


if __name__ == "__main__":
    main()
