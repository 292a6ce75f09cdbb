#!/usr/bin/env python3
"""Side-by-side benchmark of lumigraf against its peers and a minimal reader.

The whole comparison in one command: it installs what it needs (scripts/deps
bench), builds lumigraf and bench/minimal_reader into build-bench/, and for
every size of input (1, 10, 50, 100 and 500 million rows by default) makes
the files in a temporary folder, one at a time, runs every program on them
in turns and removes them. It prints Markdown tables (and writes them to
--out): the first frame, the peak memory, the zooms and lumigraf's
read-outs at every size, memory by worker count, and the targets with a
verdict each.

Programs (bench/peers/programs.py says how each is run):
  lumigraf        on every CPU of the benchmark's affinity (run it under
                  taskset to choose them), and on 1 and 2 CPUs for memory by
                  worker count (workers follow the CPUs a process may use:
                  sched_getaffinity);
  minimal reader  bench/minimal_reader: reads, parses plain decimals on
                  every core, stores 8 bytes a value, reduces per column and
                  draws with Xlib, as the limit of a first frame;
  Kst 2, xmgrace, gnuplot's x11 window (plot ... volatile, so that a zoom
                  redraws from memory), gnuplot writing a PNG, pyqtgraph
                  (peak downsampling and clip-to-view, as its documentation
                  recommends), LabPlot (memory and import time only: its
                  first frame cannot be timed under a bare Xvfb).

The floor (bench/peers/floor.py, bench/floor.cpp): at every size of the
two-column files, ASCII and binary, lumigraf's reading, start to exit (no
display: it reads, labels, checks and ends at "Can't open display"), takes
turns with bench/floor, the least work of reading the same file on this
machine (copy from the page cache, parsing plain decimals, storing into
fresh memory), start to exit, and with the parts of that work timed on
their own; on 1, 2 and all CPUs of the affinity (--floor-cpus).

Inputs (bench/peers/inputs.py): two columns of "%.6f %.6f" and the same
values as binary doubles at every size; four columns of which one pair is
plotted, and the two columns with exponents and mixed number forms, at
--rows4 and --rows-mixed. Binary input is read by lumigraf -b, the minimal
reader, gnuplot (binary format) and pyqtgraph (numpy.fromfile).

Every program runs from the outside, as a user runs it, on an X server of
its own (a new Xvfb for every run, no window manager, a new empty home).
For each file the programs take turns run by run (the order rotates), and
the tables give the median and the range of the runs.

  first frame  from process start until the first complete picture is on the
               screen and the program has gone idle (gnuplot PNG: until it
               has written the PNG and exited);
  peak memory  the sum of each process's own peak (VmHWM) over the
               program's process tree for the whole run, read from /proc
               (the program's own also from GNU time), and the X server's
               share: what Xvfb's resident memory grew by while the
               program ran (lumigraf, xmgrace and gnuplot's x11 window keep
               pixmaps there);
  zooms        the redraw after zooming into 1/2 of x, back to the full
               view, into 1/32 of x and from there into 1/32 again (1/1024
               of x), and back; each from the last event of the gesture (the
               button release or click, the key press) to the end of the
               redraw, which must change the window's pixels; a median below
               1 ms is marked: it is at the sampling floor of the harness;
  read-outs    lumigraf's function and true read-outs with the left button
               held: per column of a sweep across the data, and a jump from
               the first column of the data to the last;
  binary       bytes of input per second of the first frame.

When a picture is complete. The benchmark follows the CPU time of every
thread of the program (and of the processes it starts) and of its X server
(/proc/PID/task/*/schedstat, sampled about every half millisecond; the X
server is part of the test because a client blocks in poll while the server
still carries out its requests). Activity comes in bursts, separated by at
least 10 ms without any CPU time. The picture is complete when, after the
last burst of work, `--quiet` seconds (0.3) pass with no work, the program's
main thread sleeps in poll or select, its window is viewable, and the screen
in the window's place holds enough pixels of the colour of the data (after a
zoom: and differs from the picture before it). The time taken is the end of
the last burst of work, so the quiet wait is not counted. Qt programs (Kst,
pyqtgraph, LabPlot) run timers that take 0.1 to 1.5 ms of CPU each; for them
a burst below 2 ms is such a timer, not work, unless it is the first one
after the start or the gesture.

Equal pictures. Before the runs, every program with a window size draws a
small file once; its window is then made larger or smaller by the difference
between its data's box and lumigraf's, so that every program draws its data
over as many pixels. The report gives the sizes.

Limits. A step (a first frame, a gesture) may take --timeout seconds (600);
a program may hold --mem-cap GiB of memory of its own (RssAnon + RssShmem of
its process tree, looked at 5 times a second; past it the tree is killed),
and each process's address space is limited to the cap plus 8 GiB, so that
an allocation fails before the machine's memory ends. A program past a limit
gets that as its result at that size and is not run at larger sizes of that
kind. xmgrace's frames that are incomplete (its console opened with
"Purging failed") are marked.

With --shots DIR the screen in each program's window is captured (xwd,
converted to PNG) at the first frame and after each zoom of its first run,
and gnuplot's PNGs are copied there.
"""

import argparse
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from peers.common import REPO, log
from peers.gnuplot_png import GnuplotPNG
from peers.floor import measure_reading
from peers.inputs import make_input, room_for, warm_cache
from peers.labplot import LabPlot, run_labplot
from peers.programs import GnuplotX11, Kst, Lumigraf, MinimalReader, Pyqtgraph, Xmgrace, tree_commit
from peers.report import fmt_s, report
from peers.session import run_window_program
from peers.watch import LimitReached

BIG = 100_000_000  # sizes from here on run --runs-big times
CALIBRATION_ROWS = 200_000
CALIBRATION_STEPS = 3
WORKER_KINDS = ("ascii2", "binary")  # memory by worker count


class Limits:
    def __init__(self, timeout, mem_cap):
        self.timeout, self.mem_cap = timeout, mem_cap


def install_and_build(build_dir):
    subprocess.run([os.path.join(REPO, "scripts", "deps"), "bench"], check=True)
    subprocess.run(["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DLUMIGRAF_TESTS=OFF", "-DLUMIGRAF_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "6", "--target", "lumigraf", "minimal_reader", "floor"],
                   check=True, stdout=sys.stderr)
    return os.path.join(build_dir, "lumigraf"), os.path.join(build_dir, "bench", "minimal_reader")


def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def run_once(p, kind, path, args, workdir, zoom, shots, limits):
    """One run of a program on a file: a dict of figures."""
    if isinstance(p, GnuplotPNG):
        return p.first_frame(kind, path, workdir, shots, os.path.basename(path), limits)
    if isinstance(p, LabPlot):
        return run_labplot(p, kind, path, args, workdir, limits)
    return run_window_program(p, kind, path, args, workdir, zoom, shots, limits)


def calibrate(programs, args, workdir, limits):
    """Sizes every program's window so that its data's box is lumigraf's:
    returns the boxes before and after, by program."""
    folder = tempfile.mkdtemp(prefix="calibration-", dir=workdir)
    path = make_input(folder, "ascii2", CALIBRATION_ROWS)
    lumigraf = next(p for p in programs if isinstance(p, Lumigraf) and not p.cpus)
    target = run_once(lumigraf, "ascii2", path, args, workdir, False, None, limits)
    out = {"target": target["data_box"], "lumigraf window": target["size"]}
    log(f"calibration: lumigraf's plot area {target['size']}, data {target['data_box']}")
    for p in programs:
        if getattr(p, "size", None) is None or isinstance(p, Lumigraf):
            continue
        if isinstance(p, MinimalReader):
            p.size = target["size"]
            continue
        try:
            # Layouts are not linear in the window's size (tick labels come
            # and go): a few steps, until the box is within a pixel.
            box = before = run_once(p, "ascii2", path, args, workdir, False, None, limits)["data_box"]
            for _ in range(CALIBRATION_STEPS):
                dw, dh = target["data_box"][0] - box[0], target["data_box"][1] - box[1]
                if abs(dw) <= 1 and abs(dh) <= 1:
                    break
                p.size = (p.size[0] + dw, p.size[1] + dh)
                box = run_once(p, "ascii2", path, args, workdir, False, None, limits)["data_box"]
            out[p.key] = (before, box, p.size)
            log(f"calibration: {p.label} data {before} -> window {p.size}, data {box}")
        except Exception as e:  # the program then keeps its size
            log(f"calibration of {p.label} failed: {e}")
    shutil.rmtree(folder)
    return out


def tests_of(args, sizes):
    """(kind, rows) of every test, smallest first, each size's together."""
    tests = [(kind, rows) for rows in sizes for kind in ("ascii2", "binary")]
    tests += [("ascii4", args.rows4)] if args.rows4 else []
    tests += [("mixed", args.rows_mixed)] if args.rows_mixed else []
    return sorted(tests, key=lambda t: t[1])


def main():
    # Ended from outside, the benchmark still ends its programs and servers.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=7, help="runs of each program per file")
    ap.add_argument("--runs-big", type=int, default=3, help=f"runs per file from {BIG:,} rows on")
    ap.add_argument("--sizes", default="1000000,10000000,50000000,100000000,500000000",
                    help="rows of the two-column files (ASCII and binary), comma-separated")
    ap.add_argument("--zoom-sizes", help="the sizes at which zooms and read-outs are measured "
                    "(default: every size; 0: none)")
    ap.add_argument("--rows4", type=int, default=10_000_000, help="rows of the four-column file (0: none)")
    ap.add_argument("--rows-mixed", type=int, default=10_000_000,
                    help="rows of the file of mixed number forms (0: none)")
    ap.add_argument("--programs", default="lumigraf,minimal,kst,xmgrace,gnuplot-x11,gnuplot,pyqtgraph,labplot",
                    help="the programs to run, comma-separated")
    ap.add_argument("--worker-cpus", default="1,2",
                    help="CPU counts of the extra lumigraf runs for memory by worker count ('': none)")
    ap.add_argument("--floor-cpus", default="1,2,all",
                    help="CPU counts at which lumigraf's reading is timed against bench/floor "
                    "(all: the benchmark's affinity; '': none)")
    ap.add_argument("--only-reading", action="store_true",
                    help="time the reading against the floor only, no program with a window")
    ap.add_argument("--build-dir", default=os.path.join(REPO, "build-bench"))
    ap.add_argument("--data-dir", help="where the inputs are made (default: a new folder in --tmp)")
    ap.add_argument("--tmp", default=tempfile.gettempdir(), help="where the temporary folders go")
    ap.add_argument("--keep-data", action="store_true",
                    help="keep the inputs in --data-dir (and use those already there)")
    ap.add_argument("--shots", help="directory for PNG captures of each program's first run")
    ap.add_argument("--lumigraf", help="use this binary instead of building one")
    ap.add_argument("--lumigraf-cpus", type=int,
                    help="run the main lumigraf on this many CPUs only (its affinity)")
    ap.add_argument("--quiet", type=float, default=0.3,
                    help="seconds without work that count as idle")
    ap.add_argument("--no-save", dest="save", action="store_false",
                    help="leave out lumigraf's Save XPM")
    ap.add_argument("--no-readouts", dest="readouts", action="store_false",
                    help="leave out lumigraf's read-outs")
    ap.add_argument("--no-calibration", dest="calibrate", action="store_false",
                    help="keep every program's window at its built-in size")
    ap.add_argument("--timeout", type=float, default=600, help="seconds allowed per step")
    ap.add_argument("--mem-cap", type=float, default=16, help="GiB of memory a program may hold")
    ap.add_argument("--out", help="also write the Markdown report to this file")
    args = ap.parse_args()
    command = " ".join(shlex.quote(a) for a in [os.path.relpath(sys.argv[0], REPO)] + sys.argv[1:])

    if args.lumigraf:
        binary = os.path.abspath(args.lumigraf)
        minimal = os.path.join(os.path.dirname(binary), "bench", "minimal_reader")
        if not os.access(minimal, os.X_OK):
            minimal = install_and_build(args.build_dir)[1]
    else:
        binary, minimal = install_and_build(args.build_dir)
    floor = os.path.join(os.path.dirname(minimal), "floor")
    if not os.access(floor, os.X_OK):
        install_and_build(args.build_dir)
        floor = os.path.join(args.build_dir, "bench", "floor")
    floor_cpus = [c for c in args.floor_cpus.split(",") if c]
    sizes = [int(s) for s in args.sizes.split(",")]
    zoom_sizes = set(sizes) if args.zoom_sizes is None else {int(s) for s in args.zoom_sizes.split(",")}
    limits = Limits(args.timeout, int(args.mem_cap * 2**30))
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    every = {"lumigraf": Lumigraf(binary, args.lumigraf_cpus), "minimal": MinimalReader(minimal), "kst": Kst(),
             "xmgrace": Xmgrace(), "gnuplot-x11": GnuplotX11(), "gnuplot": GnuplotPNG(), "pyqtgraph": Pyqtgraph(),
             "labplot": LabPlot()}
    programs = [every[k] for k in args.programs.split(",")] if not args.only_reading else []
    workers = [Lumigraf(binary, int(c)) for c in args.worker_cpus.split(",") if c] \
        if "lumigraf" in args.programs.split(",") and not args.only_reading else []
    missing = {p.key for p in programs if not p.available()}
    for k in missing:
        log(f"{every[k].label} is not installed: left out")

    tree_commit()  # the commit of what is measured, before the run
    load_before = load()
    started = time.perf_counter()
    results, gave_up, sizes_of_files, readings = {}, {}, {}, {}
    with tempfile.TemporaryDirectory(prefix="lumigraf-peers-", dir=args.tmp) as workdir:
        calibration = calibrate([p for p in programs if p.key not in missing], args, workdir, limits) \
            if args.calibrate and "lumigraf" in [p.key for p in programs if p.key not in missing] else None
        data_dir = os.path.abspath(args.data_dir) if args.data_dir else tempfile.mkdtemp(prefix="data-",
                                                                                         dir=workdir)
        for kind, rows in tests_of(args, sizes):
            taking_part = [p for p in programs if kind in p.kinds] + \
                ([w for w in workers] if kind in WORKER_KINDS else [])
            r = results[(kind, rows)] = {p.key: ("not installed" if p.key in missing else [])
                                         for p in taking_part}
            if not room_for(data_dir, kind, rows):
                for p in taking_part:
                    r[p.key] = "not run: no room for the file"
                continue
            path = make_input(data_dir, kind, rows)
            sizes_of_files[(kind, rows)] = os.path.getsize(path)
            log(f"{kind} {rows:,}: the file is there after {(time.perf_counter() - started) / 60:.1f} min")
            if floor_cpus and kind in ("ascii2", "binary") and os.access(binary, os.X_OK):
                warm_cache(path)
                try:
                    readings[(kind, rows)] = measure_reading(binary, floor, kind, path, rows, floor_cpus,
                                                             args.runs if rows < BIG else args.runs_big)
                except RuntimeError as e:
                    log(f"{kind} {rows:,}: reading against the floor FAILED: {e}")
            zoom = rows in zoom_sizes and kind == "ascii2"
            runs = args.runs if rows < BIG else args.runs_big
            for p in taking_part:
                if (p.key, kind) in gave_up:
                    r[p.key] = "not run: {} at {:,} rows".format(*reversed(gave_up[(p.key, kind)]))
            for i in range(runs if taking_part else 0):
                order = taking_part[i % len(taking_part):] + taking_part[:i % len(taking_part)]
                shots = args.shots if i == 0 else None
                for p in order:
                    if not isinstance(r[p.key], list):
                        continue
                    if (p.key, kind, rows) in gave_up:
                        r[p.key].append(gave_up[(p.key, kind, rows)])
                        continue
                    warm_cache(path)
                    try:
                        got = run_once(p, kind, path, args, workdir, zoom and p not in workers,
                                       shots, limits)
                        r[p.key].append(got)
                        log(f"{kind} {rows:,} run {i + 1} {p.label}: " +
                            ", ".join(f"{k} {fmt_s(v) if isinstance(v, float) else v}"
                                      for k, v in got.items() if k not in ("size", "plot")))
                    except LimitReached as e:  # the result at this size, and no larger sizes
                        text = str(e).splitlines()[0][:200]
                        r[p.key].append(text)
                        gave_up[(p.key, kind, rows)] = text
                        gave_up[(p.key, kind)] = (rows, text.split(" (")[0])
                        log(f"{kind} {rows:,} run {i + 1} {p.label} PAST A LIMIT: {e}")
                    except Exception as e:  # a failing program is reported, not fatal
                        r[p.key].append(str(e).splitlines()[0][:200] if str(e) else repr(e))
                        log(f"{kind} {rows:,} run {i + 1} {p.label} FAILED: {e}")
            if not args.keep_data:
                os.remove(path)
    load_after = load()
    minutes = (time.perf_counter() - started) / 60
    text = report(results, programs, workers, args, sizes, zoom_sizes, sizes_of_files, calibration,
                  load_before, load_after, command, readings) + f"\nThe run took {minutes:.0f} minutes."
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()
