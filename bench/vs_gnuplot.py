#!/usr/bin/env python3
"""End-to-end benchmark of lumigraf against gnuplot on big two-column files.

For every size (100 thousand, 1 million, 10 million rows by default) it
measures, side by side in one run on the same machine:

  frame  lumigraf from process start until its first frame is complete: the
         window is drawn and the backing pixmap built;
  xpm    lumigraf from process start until a Save XPM of that plot has been
         written (the " Save XPM " button is clicked through XTest as soon as
         the first frame is complete);
  png    gnuplot from process start until it has rendered the same file with
         linespoints into a PNG of the size of lumigraf's plot area;
  rss    the peak resident memory of each (ru_maxrss from wait4).

lumigraf is watched from outside only, on a private Xvfb; it runs exactly as
a user would run it. Its first frame is complete when it has gone idle in its
event loop: the process sleeps in poll (or ppoll/select) on its X connection,
and neither its own CPU time nor that of the X server advances any more for a
quiet period (default 0.3 s), while its main window is viewable. The X server
is part of the test because Xlib also blocks in poll when the server is still
busy with the requests already sent: then the client sleeps, but the server
works. CPU times come from /proc/PID/schedstat (nanoseconds). The time taken
is the moment of the last CPU activity of either process, sampled about
every half millisecond, so the quiet period itself is not counted. The save
is timed the same way from the click until lumigraf and the X server are idle
again and lg0.xpm ends with the closing "};"; "xpm" is the first-frame time
plus that save time, which leaves out the benchmark's own quiet wait.

Usage:  bench/vs_gnuplot.py [--runs N] [--sizes 100000,1000000,10000000]
It installs what it needs (scripts/deps bench), builds lumigraf into
build-bench/, generates the data files once into build-bench/data/, and
prints a Markdown table of medians and ratios.
"""

import argparse
import ctypes
import ctypes.util
import math
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = "1280x1024x24"
SAVE_FILE = "lg0.xpm"
IDLE_SYSCALLS = {7, 23, 270, 271}  # poll, select, pselect6, ppoll (x86-64)


def log(*args):
    print(*args, file=sys.stderr, flush=True)


# --- set-up ---------------------------------------------------------------

def install_and_build(build_dir):
    subprocess.run([os.path.join(REPO, "scripts", "deps"), "bench"], check=True)
    subprocess.run(["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DLUMIGRAF_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "6", "--target", "lumigraf"], check=True)
    return os.path.join(build_dir, "lumigraf")


def data_file(data_dir, rows):
    """Two columns "%.6f %.6f": x rises by 0.001 a row, y is a sine over five
    periods with Gaussian noise. Made once; a file is only kept complete."""
    path = os.path.join(data_dir, f"rows-{rows}.dat")
    if os.path.exists(path):
        return path
    os.makedirs(data_dir, exist_ok=True)
    log(f"generating {path}")
    rng = random.Random(rows)
    w = 2 * math.pi * 5 / rows
    tmp = path + ".part"
    with open(tmp, "w") as f:
        chunk = 100_000
        for start in range(0, rows, chunk):
            f.write("".join("%.6f %.6f\n" % (i * 0.001, math.sin(w * i) + rng.gauss(0, 0.1))
                            for i in range(start, min(rows, start + chunk))))
    os.rename(tmp, path)
    return path


def warm_cache(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


class Xvfb:
    def __init__(self, screen):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", screen, "-nolisten", "tcp",
             "+extension", "XTEST"],
            pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            c = os.read(r, 1)
            if not c:
                raise RuntimeError("Xvfb did not start")
            number += c
        os.close(r)
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


# --- a little Xlib, through ctypes ------------------------------------------

class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class X:
    """The benchmark's own connection: finds lumigraf's windows and clicks."""

    def __init__(self, display_name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(XWindowAttributes)]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                            ctypes.c_int, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_ulong)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        # A window that goes away between two requests is no reason to stop.
        self._ignore = ERROR_HANDLER(lambda d, e: 0)
        x.XSetErrorHandler(self._ignore)
        self.d = x.XOpenDisplay(display_name.encode())
        if not self.d:
            raise RuntimeError("cannot open " + display_name)
        self.root = x.XDefaultRootWindow(self.d)

    def children(self, w):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.d, w, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(kids), ctypes.byref(n)):
            return []
        out = [kids[i] for i in range(n.value)]
        if kids:
            self.x.XFree(kids)
        return out

    def name(self, w):
        s = ctypes.c_char_p()
        if self.x.XFetchName(self.d, w, ctypes.byref(s)) and s.value is not None:
            v = s.value.decode(errors="replace")
            self.x.XFree(s)
            return v
        return ""

    def attributes(self, w):
        a = XWindowAttributes()
        return a if self.x.XGetWindowAttributes(self.d, w, ctypes.byref(a)) else None

    def lumigraf_widgets(self):
        """(save button, plot area) of the viewable main window, else None.
        The shell holds the Form "manager" with the button row "menu" above
        the plot area; the row holds, from left to right, quit, mode,
        redraw, savebutton and savefilename."""
        for top in self.children(self.root):
            if not self.name(top).startswith("LumiGraf"):
                continue
            a = self.attributes(top)
            if not a or a.map_state != IS_VIEWABLE:
                continue
            manager = self.children(top)
            if len(manager) != 1:
                continue
            parts = self.sorted_by(self.children(manager[0]), "y")
            if len(parts) != 2:
                continue
            buttons = self.sorted_by(self.children(parts[0]), "x")
            if len(buttons) != 5:
                continue
            return buttons[3], parts[1]
        return None

    def sorted_by(self, windows, coordinate):
        """The windows in the order of their x or y position."""
        placed = [(getattr(a, coordinate), w) for w in windows for a in [self.attributes(w)] if a]
        return [w for _, w in sorted(placed)]

    def click(self, w):
        a = self.attributes(w)
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.d, w, self.root, a.width // 2, a.height // 2,
                                     ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child))
        self.xtst.XTestFakeMotionEvent(self.d, -1, rx.value, ry.value, 0)
        self.x.XSync(self.d, 0)
        self.xtst.XTestFakeButtonEvent(self.d, 1, 1, 0)
        self.x.XSync(self.d, 0)
        self.xtst.XTestFakeButtonEvent(self.d, 1, 0, 0)
        self.x.XSync(self.d, 0)

    def close(self):
        self.x.XCloseDisplay(self.d)


# --- watching a process from outside ----------------------------------------

def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def sleeps_in_poll(pid):
    """Whether the process sleeps in poll or select: by the number of the
    system call it is in, or, where that cannot be read, by its wait channel."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    if state != "S":
        return False
    try:
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read().split()[0]
        if call.isdigit():
            return int(call) in IDLE_SYSCALLS
    except (OSError, IndexError):
        pass
    try:
        with open(f"/proc/{pid}/wchan") as f:
            wchan = f.read()
    except OSError:
        return False
    return "poll" in wchan or "select" in wchan


class Watcher:
    """Follows the CPU time of the program and of the X server and tells when
    both have been still for `quiet` seconds while the program sleeps in
    poll; returns the moment of their last activity."""

    def __init__(self, proc, server_pid, quiet, timeout):
        self.proc, self.server_pid = proc, server_pid
        self.quiet, self.timeout = quiet, timeout
        self.counters = self.read()
        self.last_activity = time.perf_counter()

    def read(self):
        return cpu_ns(self.proc.pid), cpu_ns(self.server_pid)

    def rebase(self):
        """Takes the present counters as still: the benchmark's own requests
        to the X server are not the program's activity."""
        self.counters = self.read()

    def wait_idle(self, ready):
        """Waits until idle and ready() holds; returns the last activity.
        While idle, ready() is asked again every tenth of a second."""
        deadline = time.perf_counter() + self.timeout
        asked = 0.0  # when ready() was last asked
        while True:
            time.sleep(0.0005)
            now = time.perf_counter()
            if self.proc.poll() is not None:
                raise RuntimeError(f"lumigraf ended with status {self.proc.returncode}")
            if now > deadline:
                raise RuntimeError("lumigraf did not go idle in time")
            c = self.read()
            if c != self.counters:
                self.counters, self.last_activity = c, now
                continue
            if now - self.last_activity < self.quiet or now - asked < 0.1:
                continue
            if not sleeps_in_poll(self.proc.pid):
                continue
            asked = now
            ok = ready()
            self.rebase()
            if ok:
                return self.last_activity


def xpm_complete(path):
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            if f.tell() < 3:
                return False
            f.seek(-3, os.SEEK_END)
            return f.read().rstrip(b"\n").endswith(b"};")
    except OSError:
        return False


def wait_rusage(proc):
    _, status, ru = os.wait4(proc.pid, 0)
    proc.returncode = status
    return ru.ru_maxrss * 1024


def run_lumigraf(binary, path, xvfb, x, workdir, quiet, timeout, save=True):
    """One run: (first frame s, start to XPM written s or None, peak RSS
    bytes, plot size)."""
    xpm = os.path.join(workdir, SAVE_FILE)
    if os.path.exists(xpm):
        os.remove(xpm)
    env = dict(os.environ, DISPLAY=xvfb.name)
    # Messages go to a file: a full pipe would stop the program.
    err = open(os.path.join(workdir, "lumigraf.err"), "w+")
    t0 = time.perf_counter()
    proc = subprocess.Popen([binary, "-N", path], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=err)
    try:
        watcher = Watcher(proc, xvfb.proc.pid, quiet, timeout)
        watcher.last_activity = t0
        found = {}

        def window_ready():
            w = x.lumigraf_widgets()
            if w:
                found["save"], found["plot"] = w
            return w is not None

        frame = watcher.wait_idle(window_ready) - t0
        a = x.attributes(found["plot"])
        size = (a.width, a.height)
        saved = None
        if save:
            x.click(found["save"])
            clicked = time.perf_counter()
            watcher.rebase()
            watcher.last_activity = clicked
            saved = frame + watcher.wait_idle(lambda: xpm_complete(xpm)) - clicked
    except BaseException:
        proc.kill()
        wait_rusage(proc)
        err.seek(0)
        log(err.read())
        err.close()
        raise
    proc.send_signal(signal.SIGTERM)
    rss = wait_rusage(proc)
    err.close()
    return frame, saved, rss, size


def run_gnuplot(path, size, workdir):
    """One run: (seconds to the PNG, peak RSS bytes)."""
    png = os.path.join(workdir, "gnuplot.png")
    script = (f"set terminal png size {size[0]},{size[1]}; set output '{png}'; "
              f"plot '{path}' using 1:2 with linespoints")
    if os.path.exists(png):
        os.remove(png)
    with open(os.path.join(workdir, "gnuplot.err"), "w+") as err:
        t0 = time.perf_counter()
        proc = subprocess.Popen(["gnuplot", "-e", script], cwd=workdir, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=err)
        rss = wait_rusage(proc)
        elapsed = time.perf_counter() - t0
        err.seek(0)
        if proc.returncode != 0 or not os.path.exists(png):
            raise RuntimeError("gnuplot failed: " + err.read())
    return elapsed, rss


# --- report -----------------------------------------------------------------

def fmt_s(s):
    if s is None:
        return "not measured"
    return f"{s:.3f} s" if s < 10 else f"{s:.2f} s"


def fmt_mib(b):
    return f"{b / 2**20:.0f} MiB" if b >= 10 * 2**20 else f"{b / 2**20:.1f} MiB"


def table(results, size):
    lines = [f"| rows | lumigraf first frame | lumigraf to XPM saved | gnuplot PNG {size[0]}×{size[1]} "
             "| frame / gnuplot | lumigraf peak RSS | gnuplot peak RSS | RSS lumigraf / gnuplot |",
             "|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for rows, r in results.items():
        frame, xpm, lrss = (statistics.median(v) if None not in v else None
                            for v in zip(*r["lumigraf"]))
        png, grss = (statistics.median(v) for v in zip(*r["gnuplot"]))
        lines.append(f"| {rows:,} | {fmt_s(frame)} | {fmt_s(xpm)} | {fmt_s(png)} | "
                     f"{frame / png:.2f} | {fmt_mib(lrss)} | {fmt_mib(grss)} | {lrss / grss:.2f} |")
    return "\n".join(lines)


# (rows, what, the lumigraf / gnuplot ratio that must not be exceeded)
TARGETS = [(10_000_000, "first frame", 0.2), (10_000_000, "peak RSS", 0.8),
           (100_000, "first frame", 1.0)]


def verdicts(results):
    out = []
    for rows, what, limit in TARGETS:
        if rows not in results:
            continue
        r = results[rows]
        column = 0 if what == "first frame" else 2
        mine = statistics.median(v[column] for v in r["lumigraf"])
        theirs = statistics.median(v[0 if what == "first frame" else 1] for v in r["gnuplot"])
        ratio = mine / theirs
        met = "met" if (ratio <= limit if limit < 1 else ratio < limit) else "MISSED"
        out.append(f"- {rows:,} rows, {what}: lumigraf / gnuplot = {ratio:.2f}, "
                   f"target {'≤' if limit < 1 else '<'} {limit}: {met}")
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=5, help="runs of each program per size")
    ap.add_argument("--sizes", default="100000,1000000,10000000", help="rows, comma-separated")
    ap.add_argument("--build-dir", default=os.path.join(REPO, "build-bench"))
    ap.add_argument("--lumigraf", help="use this binary instead of building one")
    ap.add_argument("--quiet", type=float, default=0.3,
                    help="seconds without CPU activity that count as idle")
    ap.add_argument("--no-save", action="store_true", help="leave out the Save XPM")
    ap.add_argument("--timeout", type=float, default=600, help="seconds allowed per run")
    args = ap.parse_args()

    binary = os.path.abspath(args.lumigraf) if args.lumigraf else install_and_build(args.build_dir)
    sizes = [int(s) for s in args.sizes.split(",")]
    data_dir = os.path.join(args.build_dir, "data")
    files = {rows: data_file(data_dir, rows) for rows in sizes}

    xvfb = Xvfb(SCREEN)
    x = X(xvfb.name)
    results, size = {}, None
    try:
        with tempfile.TemporaryDirectory(prefix="lumigraf-bench-") as workdir:
            for rows in sizes:
                warm_cache(files[rows])
                r = results[rows] = {"lumigraf": [], "gnuplot": []}
                for i in range(args.runs):
                    frame, xpm, lrss, size = run_lumigraf(binary, files[rows], xvfb, x, workdir,
                                                          args.quiet, args.timeout,
                                                          not args.no_save)
                    r["lumigraf"].append((frame, xpm, lrss))
                    png, grss = run_gnuplot(files[rows], size, workdir)
                    r["gnuplot"].append((png, grss))
                    log(f"{rows} rows, run {i + 1}: lumigraf frame {fmt_s(frame)}, xpm {fmt_s(xpm)}, "
                        f"{fmt_mib(lrss)}; gnuplot {png:.3f} s, {fmt_mib(grss)}")
    finally:
        x.close()
        xvfb.stop()

    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo")
                if l.startswith("model name")), "unknown CPU")
    print(f"Medians of {args.runs} runs; {os.cpu_count()} × {cpu}, Xvfb {SCREEN}, "
          f"{subprocess.run(['gnuplot', '--version'], capture_output=True, text=True).stdout.strip()}.\n")
    print(table(results, size))
    print()
    print(verdicts(results))


if __name__ == "__main__":
    main()
