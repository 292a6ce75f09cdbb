#!/usr/bin/env python3
"""Side-by-side benchmark of lumigraf against Kst 2, xmgrace and gnuplot.

Every program is run from the outside, as a user runs it, on an X server of
its own (a new Xvfb for every run, no window manager), on the same files:
two columns of "%.6f %.6f" (x rises by 0.001 a row, y is a sine over five
periods with Gaussian noise), a four-column file of which one pair is
plotted, and the two-column values as binary doubles (lumigraf -b). For each
file the programs take turns run by run (the order rotates), and the tables
give the median and the range of the runs.

  first frame  from process start until the first complete picture is on the
               screen and the program has gone idle (gnuplot: until it has
               written a PNG of the size of lumigraf's plot area and exited);
  peak memory  ru_maxrss of the program's process tree over the whole run,
               as GNU time reports it;
  zooms        lumigraf and Kst at one size (10 million rows by default):
               the redraw after zooming into 1/2 of x, back to the full view,
               into 1/32 of x and from there into 1/32 again (1/1024 of x),
               and back to the full view. lumigraf zooms with a middle-button
               drag and goes back with a drag out across a corner of the
               window; Kst zooms with a left-drag in its default zoom mode
               (XY zoom) and goes back with its Zoom Maximum shortcut, M.
               Each figure runs from the button release (the key press for
               M) to the end of the redraw. gnuplot has no view to zoom: it
               re-reads the file for a plot with `set xrange`, timed in a
               gnuplot session of its own from the command to the PNG
               written. xmgrace's zooms are not measured;
  binary       lumigraf -b: bytes of input per second of the first frame.

When a picture is complete. The benchmark follows the CPU time of every
thread of the program and of its X server (/proc/PID/task/*/schedstat,
nanoseconds, sampled about every half millisecond; the X server is part of
the test because a client blocks in poll while the server still carries out
its requests). Activity comes in bursts, separated by at least 10 ms without
any CPU time. The picture is complete when, after the last burst of work,
`--quiet` seconds (0.3) pass with no work, the program's main thread sleeps
in poll or select, its window is viewable, and the screen in the window's
place holds enough pixels of the colour of the data (after a zoom: and
differs from the picture before it). The time taken is the end of the last
burst of work, so the quiet wait is not counted. Kst runs timers 5 to 10
times a second that take 0.1 to 1.5 ms of CPU each; for Kst a burst below
2 ms is such a timer, not work, unless it is the first one after the start
or the gesture. lumigraf, xmgrace and the X server have no such timers, so
for them any CPU time is work. A drag waits, the same way, for the program
to take in the press and then the moves before the button is released.

With --shots DIR the screen in each program's window is captured (xwd,
converted to PNG) at the first frame and after each zoom of its first run,
and gnuplot's PNGs are copied there, so that one can look at what each
figure timed.

Usage:  bench/vs_peers.py [--runs 7] [--data-dir DIR] [--shots DIR] ...
It installs what it needs (scripts/deps bench), builds lumigraf into
build-bench/, generates the inputs once into DIR (default build-bench/data;
about 1.9 GB with the default sizes) and prints Markdown tables, the ratios
of the speed targets with a verdict each, the machine's load and the command
line. A program that is not installed, or that fails, is reported in the
tables; the rest goes on.
"""

import argparse
import array
import collections
import ctypes
import ctypes.util
import math
import os
import random
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from multiprocessing import Pool

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = "1280x1024x24"
SAVE_FILE = "lg0.xpm"
IDLE_SYSCALLS = {7, 23, 270, 271}  # poll, select, pselect6, ppoll (x86-64)
SAMPLE = 0.0005  # seconds between two looks at the CPU counters
GAP = 0.010      # seconds without CPU time that end a burst
ASK_EVERY = 0.1  # seconds between two looks at the window while idle
ZOOM_TIMEOUT = 120  # seconds allowed for a gesture and its redraw


def log(*args):
    print(*args, file=sys.stderr, flush=True)


# --- set-up ---------------------------------------------------------------

def install_and_build(build_dir):
    subprocess.run([os.path.join(REPO, "scripts", "deps"), "bench"], check=True)
    subprocess.run(["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DLUMIGRAF_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "6", "--target", "lumigraf"], check=True,
                   stdout=sys.stderr)
    return os.path.join(build_dir, "lumigraf")


CHUNK = 250_000  # rows generated by one worker at a time


def chunk_text(job):
    """The rows [start, start + CHUNK) of a file of `rows` rows, as text.
    Two columns: x, then a noisy sine over five periods. Four columns: x,
    the noisy sine, a noisy cosine and a uniform random number."""
    rows, columns, start = job
    rng = random.Random(rows * 1_000_003 + start // CHUNK)
    w = 2 * math.pi * 5 / rows
    end = min(rows, start + CHUNK)
    if columns == 2:
        return "".join("%.6f %.6f\n" % (i * 0.001, math.sin(w * i) + rng.gauss(0, 0.1))
                       for i in range(start, end))
    return "".join("%.6f %.6f %.6f %.6f\n" % (i * 0.001, math.sin(w * i) + rng.gauss(0, 0.1),
                                             math.cos(w * i) + rng.gauss(0, 0.1), rng.random())
                   for i in range(start, end))


def chunk_binary(job):
    """The same rows as binary doubles: exactly the values of the text."""
    return array.array("d", map(float, chunk_text(job).split())).tobytes()


def make_input(data_dir, kind, rows):
    """The input file of a kind ("ascii2", "ascii4" or "binary") and size,
    made once in parallel; a file is only kept complete."""
    name = {"ascii2": f"rows-{rows}.dat", "ascii4": f"cols4-{rows}.dat",
            "binary": f"rows-{rows}.bin"}[kind]
    path = os.path.join(data_dir, name)
    if os.path.exists(path):
        return path
    os.makedirs(data_dir, exist_ok=True)
    log(f"generating {path}")
    columns = 4 if kind == "ascii4" else 2
    jobs = [(rows, columns, start) for start in range(0, rows, CHUNK)]
    tmp = path + ".part"
    with Pool(min(8, os.cpu_count() or 1)) as pool:
        if kind == "binary":
            with open(tmp, "wb") as f:
                f.write(array.array("i", [2]).tobytes())
                for block in pool.imap(chunk_binary, jobs):
                    f.write(block)
        else:
            with open(tmp, "w") as f:
                for text in pool.imap(chunk_text, jobs):
                    f.write(text)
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
        # Xvfb may miss a SIGTERM that comes while it is busy with a client
        # that has just gone; it takes the next one.
        for _ in range(5):
            self.proc.terminate()
            try:
                self.proc.wait(2)
                return
            except subprocess.TimeoutExpired:
                pass
        self.proc.kill()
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


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p)]


IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
DESTROY_IMAGE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))


class Picture:
    """The pixels of a window as 0xRRGGBB values, row by row."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def colours(self, is_data):
        """The set of the picture's colours that is_data() takes for data."""
        return {c for c in set(self.pixels) if is_data(c)}

    def count(self, is_data):
        wanted = self.colours(is_data)
        return sum(n for c, n in collections.Counter(self.pixels).items() if c in wanted)

    def box(self, is_data):
        """(left, top, right, bottom) of the data's pixels, or None: of the
        tallest band of rows that hold data with gaps of at most two rows,
        so that icons in a tool bar above the plot are left out."""
        wanted, w = self.colours(is_data), self.width
        rows = [y for y in range(self.height)
                if not wanted.isdisjoint(self.pixels[y * w:(y + 1) * w])]
        if not rows:
            return None
        bands, start = [], rows[0]
        for a, b in zip(rows, rows[1:] + [None]):
            if b is None or b - a > 3:
                bands.append((start, a))
                start = b
        top, bottom = max(bands, key=lambda band: band[1] - band[0])
        left, right = w, -1
        for y in range(top, bottom + 1):
            row = self.pixels[y * w:(y + 1) * w]
            for i in range(min(left, w)):
                if row[i] in wanted:
                    left = i
                    break
            for i in range(w - 1, right, -1):
                if row[i] in wanted:
                    right = i
                    break
        return left, top, right, bottom


class X:
    """The benchmark's own connection: finds windows, reads their pixels,
    presses buttons and keys through XTest."""

    def __init__(self, display_name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        x = self.x
        d, win = ctypes.c_void_p, ctypes.c_ulong
        x.XOpenDisplay.restype = d
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = win
        x.XDefaultRootWindow.argtypes = [d]
        x.XQueryTree.argtypes = [d, win, ctypes.POINTER(win), ctypes.POINTER(win),
                                 ctypes.POINTER(ctypes.POINTER(win)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [d, win, ctypes.POINTER(ctypes.c_char_p)]
        x.XGetClassHint.argtypes = [d, win, ctypes.POINTER(XClassHint)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [d, win, ctypes.POINTER(XWindowAttributes)]
        x.XTranslateCoordinates.argtypes = [d, win, win, ctypes.c_int, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(win)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [d, win, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [d, ctypes.c_ulong]
        x.XSync.argtypes = [d, ctypes.c_int]
        x.XCloseDisplay.argtypes = [d]
        self.xtst.XTestFakeMotionEvent.argtypes = [d, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [d, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [d, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        # A window that goes away between two requests is no reason to stop.
        self._ignore = ERROR_HANDLER(lambda dpy, e: 0)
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

    def res_class(self, w):
        hint = XClassHint()
        if not self.x.XGetClassHint(self.d, w, ctypes.byref(hint)):
            return ""
        v = ctypes.string_at(hint.res_class).decode(errors="replace") if hint.res_class else ""
        for p in (hint.res_name, hint.res_class):
            if p:
                self.x.XFree(p)
        return v

    def attributes(self, w):
        a = XWindowAttributes()
        return a if self.x.XGetWindowAttributes(self.d, w, ctypes.byref(a)) else None

    def viewable(self, w):
        a = self.attributes(w)
        return a is not None and a.map_state == IS_VIEWABLE

    def top_level(self, res_class, title_prefix):
        """The viewable top-level window of a class whose title begins so."""
        for top in self.children(self.root):
            if (self.res_class(top) == res_class and self.name(top).startswith(title_prefix)
                    and self.viewable(top)):
                return top
        return None

    def sorted_by(self, windows, coordinate):
        """The windows in the order of their x or y position."""
        placed = [(getattr(a, coordinate), w) for w in windows for a in [self.attributes(w)] if a]
        return [w for _, w in sorted(placed)]

    def to_root(self, w, x, y):
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.d, w, self.root, x, y, ctypes.byref(rx),
                                     ctypes.byref(ry), ctypes.byref(child))
        return rx.value, ry.value

    def rectangle(self, w):
        """(x, y, width, height) of a window on the screen, or None."""
        a = self.attributes(w)
        return (*self.to_root(w, 0, 0), a.width, a.height) if a else None

    def picture(self, w):
        """The pixels that a person sees in the window's place on the screen
        (a dialog in front of it included), or None when they cannot be read."""
        r = self.rectangle(w)
        if not r:
            return None
        img = self.x.XGetImage(self.d, self.root, *r, ALL_PLANES, Z_PIXMAP)
        if not img:
            return None
        try:
            i = img.contents
            if i.bits_per_pixel != 32:
                raise RuntimeError(f"the benchmark reads 32-bit pixels, not {i.bits_per_pixel}")
            raw = ctypes.string_at(i.data, i.bytes_per_line * i.height)
            pixels = array.array("I")
            if i.bytes_per_line == 4 * i.width:
                pixels.frombytes(raw)
            else:
                for y in range(i.height):
                    pixels.frombytes(raw[y * i.bytes_per_line:y * i.bytes_per_line + 4 * i.width])
            if sys.byteorder != ("little" if i.byte_order == 0 else "big"):
                pixels.byteswap()
            if pixels and max(pixels) > 0xFFFFFF:
                pixels = array.array("I", (p & 0xFFFFFF for p in pixels))
            return Picture(i.width, i.height, pixels)
        finally:
            DESTROY_IMAGE(img.contents.destroy_image)(img)

    def pointer_to(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.x.XSync(self.d, 0)

    def button(self, number, down):
        self.xtst.XTestFakeButtonEvent(self.d, number, 1 if down else 0, 0)
        self.x.XSync(self.d, 0)

    def click(self, w, number=1):
        a = self.attributes(w)
        self.pointer_to(*self.to_root(w, a.width // 2, a.height // 2))
        self.button(number, True)
        self.button(number, False)

    def key(self, keysym_name):
        code = self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(keysym_name.encode()))
        if not code:
            raise RuntimeError(f"no key for {keysym_name}")
        self.xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x.XSync(self.d, 0)

    def close(self):
        self.x.XCloseDisplay(self.d)


# --- watching a process from outside ----------------------------------------

class CPU:
    """The CPU time of every thread of a process, in nanoseconds. A thread
    that ends keeps the time last seen, so the sum never goes back."""

    def __init__(self, pid):
        self.pid, self.seen = pid, {}

    def total(self):
        try:
            tids = os.listdir(f"/proc/{self.pid}/task")
        except OSError:
            tids = []
        for tid in tids:
            try:
                with open(f"/proc/{self.pid}/task/{tid}/schedstat") as f:
                    self.seen[tid] = int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
        return sum(self.seen.values())


def sleeps_in_poll(pid):
    """Whether the process's main thread sleeps in poll or select: by the
    number of the system call it is in, or else by its wait channel."""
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


def peak_so_far(pid):
    """VmHWM of the process in bytes (its resident high-water mark)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return None


class Watcher:
    """Follows the CPU time of a program and of its X server in bursts and
    tells when the work that began at a given moment has ended: see the
    module's description. A burst below `tick_ns` after the first one is a
    timer of the program's own, not work."""

    def __init__(self, proc, server_pid, quiet, timeout, tick_ns):
        self.proc = proc
        self.cpus = [CPU(proc.pid), CPU(server_pid)]  # proc: a Measured
        self.quiet, self.timeout, self.tick_ns = quiet, timeout, tick_ns
        self.rebase()

    def read(self):
        return sum(c.total() for c in self.cpus)

    def rebase(self):
        """Takes the present counters as still: the benchmark's own requests
        to the X server are not the program's activity."""
        self.counter = self.read()

    def wait_idle(self, since, ready, what, timeout=None):
        """Waits until the work begun at `since` has ended and ready() holds;
        returns the end of the last burst of work. While idle, ready() is
        asked at most every ASK_EVERY seconds."""
        timeout = timeout or self.timeout
        deadline = time.perf_counter() + timeout
        work_end = since
        burst = None  # [start, end, cpu ns]
        first = True
        asked = 0.0
        while True:
            time.sleep(SAMPLE)
            now = time.perf_counter()
            if self.proc.poll() is not None:
                raise RuntimeError(f"ended with status {self.proc.returncode} ({what})")
            if now > deadline:
                raise RuntimeError(f"no picture within {timeout:.0f} s ({what})")
            c = self.read()
            if c != self.counter:
                used, self.counter = c - self.counter, c
                if burst and now - burst[1] < GAP:
                    burst[1], burst[2] = now, burst[2] + used
                else:
                    burst = [now, now, used]
                continue
            if burst and now - burst[1] >= GAP:
                if first or burst[2] >= self.tick_ns:
                    work_end = burst[1]
                first, burst = False, None
            if burst or now - work_end < self.quiet or now - asked < ASK_EVERY:
                continue
            if not sleeps_in_poll(self.proc.pid):
                continue
            asked = now
            ok = ready()
            self.rebase()
            if ok:
                return work_end


class Measured:
    """A program started under GNU time, which reports the peak RSS of the
    program's process tree (ru_maxrss from wait4). The program is not a
    child of the benchmark itself because a child forked from this Python
    process starts with the Python process's pages, which ru_maxrss would
    count. `pid` is the program's; `poll()` tells whether it has ended."""

    def __init__(self, argv, rss_file, **popen):
        self.rss_file = rss_file
        self.time = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss_file, *argv], **popen)
        self.pid = None
        deadline = time.perf_counter() + 10
        while self.pid is None:
            try:
                with open(f"/proc/{self.time.pid}/task/{self.time.pid}/children") as f:
                    kids = f.read().split()
                self.pid = int(kids[0]) if kids else None
            except OSError:
                pass
            if self.pid is None:
                if self.time.poll() is not None:
                    raise RuntimeError(f"ended at once with status {self.time.returncode}")
                if time.perf_counter() > deadline:
                    raise RuntimeError(f"{argv[0]} did not start")
                time.sleep(SAMPLE)

    def poll(self):
        return self.time.poll()

    @property
    def returncode(self):
        return self.time.returncode

    def signal(self, number):
        if self.time.poll() is None:
            try:
                os.kill(self.pid, number)
            except ProcessLookupError:
                pass

    def wait(self):
        """Waits for the end; returns the peak RSS in bytes."""
        self.time.wait()
        try:
            with open(self.rss_file) as f:
                return int(f.read().split()[-1]) * 1024
        except (OSError, ValueError, IndexError):
            raise RuntimeError("no peak memory reported") from None


def shoot(x, window, path):
    """Captures a window as a person sees it, a dialog in front of it
    included: xwd of the screen, cut to the window and converted to PNG."""
    r = x.rectangle(window)
    env = dict(os.environ, DISPLAY=x.display_name)
    dump = subprocess.run(["xwd", "-silent", "-root"], env=env, capture_output=True)
    if r and dump.returncode == 0:
        subprocess.run(["convert", "xwd:-", "-crop", f"{r[2]}x{r[3]}+{r[0]}+{r[1]}", "+repage",
                        path], input=dump.stdout, capture_output=True)


# --- the programs -----------------------------------------------------------

class Program:
    """How to start a program that has a window, find its picture in it and
    end it. Subclasses fill in the details."""

    key = label = binary = ""
    min_share = 0.01  # share of the window's pixels that must be data for a picture
    tick_ns = 0
    kill_signal = signal.SIGKILL
    zooms = False

    def available(self):
        return shutil.which(self.binary) is not None

    def version(self):
        return package_version(self.package)

    def argv(self, kind, path):
        raise NotImplementedError

    def find(self, x):
        """The window that holds the picture, once it is viewable."""
        raise NotImplementedError

    @staticmethod
    def is_data(colour):
        """Whether a pixel of this colour (0xRRGGBB) belongs to the first plot."""
        raise NotImplementedError

    def has_picture(self, picture):
        return picture is not None and \
            picture.count(self.is_data) >= self.min_share * picture.width * picture.height


class Lumigraf(Program):
    key, label = "lumigraf", "lumigraf"
    is_data = staticmethod(lambda c: c == 0xFF00FF)  # magenta
    kill_signal = signal.SIGTERM
    zooms = True

    def __init__(self, binary, cpus):
        self.binary, self.cpus = binary, cpus

    def available(self):
        return os.access(self.binary, os.X_OK)

    def version(self):
        out = subprocess.run([self.binary, "-V"], capture_output=True, text=True).stdout
        return next((l.split(":", 1)[1].strip() for l in out.splitlines()
                     if l.strip().startswith("version:")), "?")

    def argv(self, kind, path):
        flags = {"ascii2": [], "ascii4": ["-f", "1 0"], "binary": ["-b"]}[kind]
        return [self.binary, "-N", *flags, path]

    def widgets(self, x):
        """(save button, plot area) of the viewable main window, else None.
        The shell holds the Form "manager" with the button row "menu" above
        the plot area; the row holds, from left to right, quit, mode,
        redraw, savebutton and savefilename."""
        for top in x.children(x.root):
            if not x.name(top).startswith("LumiGraf") or not x.viewable(top):
                continue
            manager = x.children(top)
            if len(manager) != 1:
                continue
            parts = x.sorted_by(x.children(manager[0]), "y")
            if len(parts) != 2:
                continue
            buttons = x.sorted_by(x.children(parts[0]), "x")
            if len(buttons) != 5:
                continue
            return buttons[3], parts[1]
        return None

    def find(self, x):
        w = self.widgets(x)
        return w[1] if w else None

    def span(self, x, window, first):
        """(left, top, right, bottom) in the plot area that the present view's
        x and y ranges take: every view keeps 2.5 % free on each side."""
        a = x.attributes(window)
        return (round(0.025 * a.width), round(0.025 * a.height),
                round(0.975 * a.width), round(0.975 * a.height))

    def back(self, x, window, session):
        """Straight back to the unzoomed view: a middle-button drag out
        across the window's bottom right corner. Returns the release."""
        a = x.attributes(window)
        return session.drag(window, (a.width // 2, a.height // 2),
                            (a.width + 30, a.height + 30), 2)


class Kst(Program):
    key, label, binary, package = "kst", "Kst 2", "kst2", "kst"
    tick_ns = 2_000_000
    zooms = True
    GEOMETRY = "682x660+0+0"  # a plot of about 600 × 500 pixels, like lumigraf's

    def argv(self, kind, path):
        # Kst numbers the columns from 1: the pair plotted is column 2
        # against column 1, as lumigraf's -f "1 0".
        return [self.binary, "-geometry", self.GEOMETRY, path, "-x", "1", "-y", "2"]

    def find(self, x):
        return x.top_level("Kst", "Kst - ")

    @staticmethod
    def is_data(c):
        """Kst draws its first curve blue and smooths its edges: blue, and
        the lighter blues of the smoothing, but not white or grey."""
        r, g, b = c >> 16, (c >> 8) & 0xFF, c & 0xFF
        return b >= 0xF0 and b - max(r, g) >= 0x40

    def span(self, x, window, first):
        """Kst's axes follow the data: at the first frame the data spans the
        plot's box, which stays where it is in every zoomed view."""
        left, top, right, bottom = first.box(self.is_data)
        return left, top + 1, right, bottom - 1

    def back(self, x, window, session):
        """Zoom Maximum, Kst's shortcut M with the pointer over the plot.
        Returns the key stroke."""
        a = x.attributes(window)
        x.pointer_to(*x.to_root(window, a.width // 2, a.height // 2))
        session.settle("the pointer moved")
        return lambda: x.key("m")


class Xmgrace(Program):
    key, label, binary, package = "xmgrace", "xmgrace", "xmgrace", "grace"
    is_data = staticmethod(lambda c: c == 0x000000)  # black, like the axes and the labels
    min_share = 0.03
    GEOMETRY = "830x720+0+0"

    def argv(self, kind, path):
        # -free lets the page follow the window. xmgrace draws a set as one
        # X path of at most -maxpath points, thinning it first; with the
        # default length its picture of 10 million points is broken off in
        # pieces, 4 million keeps within the X server's largest request.
        return [self.binary, "-free", "-maxpath", "4000000", "-geometry", self.GEOMETRY, path]

    def find(self, x):
        return x.top_level("XMgrace", "Grace: ")


def package_version(package):
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                         capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else "not installed"


# --- one run of a program with a window --------------------------------------

class Session:
    """One program on an X server of its own, from start to end."""

    def __init__(self, program, kind, path, args, workdir, shots):
        self.program, self.args, self.workdir, self.shots = program, args, workdir, shots
        self.xvfb = Xvfb(SCREEN)
        self.x = None
        self.proc = None
        try:
            self.x = X(self.xvfb.name)
            self.x.display_name = self.xvfb.name
            home = tempfile.mkdtemp(prefix="home-", dir=workdir)
            env = dict(os.environ, DISPLAY=self.xvfb.name, HOME=home, XDG_RUNTIME_DIR=home,
                       XDG_CONFIG_HOME=os.path.join(home, ".config"))
            # Messages go to a file: a full pipe would stop the program.
            self.err = open(os.path.join(workdir, program.key + ".err"), "w+")
            cpus = getattr(program, "cpus", None)
            pre = (lambda: os.sched_setaffinity(0, set(sorted(os.sched_getaffinity(0))[:cpus]))) \
                if cpus else None
            self.t0 = time.perf_counter()
            self.proc = Measured(program.argv(kind, path), os.path.join(workdir, "rss"),
                                 cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=self.err, preexec_fn=pre)
            self.watcher = Watcher(self.proc, self.xvfb.proc.pid, args.quiet, args.timeout,
                                   program.tick_ns)
        except BaseException:
            self.end()
            raise

    def shot(self, name, window):
        if self.shots:
            shoot(self.x, window, os.path.join(self.shots, name + ".png"))
            self.watcher.rebase()

    def first_frame(self):
        """Seconds from start to the first complete picture, and the window."""
        found = {}

        def ready():
            w = self.program.find(self.x)
            if w is None:
                return False
            found["window"], found["picture"] = w, self.x.picture(w)
            return self.program.has_picture(found["picture"])

        end = self.watcher.wait_idle(self.t0, ready, "first frame")
        self.window, self.first = found["window"], found["picture"]
        self.peak_at_frame = peak_so_far(self.proc.pid)
        return end - self.t0

    def settle(self, what):
        """Waits for the program to finish what a gesture has begun so far."""
        self.watcher.rebase()
        self.watcher.wait_idle(time.perf_counter(), lambda: True, what, ZOOM_TIMEOUT)

    def drag(self, window, start, end, button):
        """Press and move in steps, waiting for the program to take in the
        press and then the moves (rubber band) before going on: lumigraf
        anchors its box where the pointer is when it handles the press, not
        where the press was. Returns the release, for the caller to time."""
        x = self.x
        x.pointer_to(*x.to_root(window, *start))
        x.button(button, True)
        self.settle("the press")
        for k in (1, 2, 3, 4):
            x.pointer_to(*x.to_root(window, start[0] + (end[0] - start[0]) * k // 4,
                                    start[1] + (end[1] - start[1]) * k // 4))
        self.settle("the drag")
        return lambda: x.button(button, False)

    def timed(self, gesture, before, what):
        """Seconds from the last event of a gesture (the button release, the
        key press) to the end of the redraw it causes, and the new picture,
        which must differ from `before`. gesture() prepares the gesture and
        returns its last event, which is timed from just before it is sent,
        so that no CPU time of the redraw goes unseen."""
        found = {}

        def ready():
            p = self.x.picture(self.window)
            found["picture"] = p
            return self.program.has_picture(p) and p.pixels != before.pixels

        last = gesture()
        self.watcher.rebase()
        t = time.perf_counter()
        last()
        end = self.watcher.wait_idle(t, ready, what, ZOOM_TIMEOUT)
        return end - t, found["picture"]

    def zooms(self):
        """The zoom latencies, in seconds by name."""
        p, x, w = self.program, self.x, self.window
        left, top, right, bottom = p.span(x, w, self.first)
        out = {}
        view = self.first

        def zoom_into(lo, hi):
            button = 2 if isinstance(p, Lumigraf) else 1
            return lambda: self.drag(w, (lo, top), (hi, bottom), button)

        def back():
            return p.back(x, w, self)

        width = right - left
        half = (left, left + round(width / 2))
        part = (left + round(0.3 * width), left + round(0.3 * width) + round(width / 32))
        for name, gesture in (("half", zoom_into(*half)), ("back_half", back),
                              ("1/32", zoom_into(*part)), ("deep", zoom_into(*part)),
                              ("back", back)):
            out[name], view = self.timed(gesture, view, name)
            self.shot(f"{p.key}-zoom-{name.replace('/', 'of')}", w)
        # Back at the full view, the picture should be the first one again.
        out["same_as_first"] = view.pixels == self.first.pixels
        return out

    def save(self):
        """Seconds from a click on Save XPM to the XPM file complete."""
        xpm = os.path.join(self.workdir, SAVE_FILE)
        if os.path.exists(xpm):
            os.remove(xpm)
        save_button = self.program.widgets(self.x)[0]
        self.watcher.rebase()
        t = time.perf_counter()
        self.x.click(save_button)
        return self.watcher.wait_idle(t, lambda: xpm_complete(xpm), "Save XPM") - t

    def end(self):
        """Ends the program and its server; returns the peak RSS in bytes."""
        rss = None
        if self.proc is not None:
            self.proc.signal(self.program.kill_signal)
            rss = self.proc.wait()
            self.err.close()
        if self.x is not None:
            self.x.close()
        self.xvfb.stop()
        return rss

    def messages(self):
        self.err.seek(0)
        return self.err.read().strip()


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


def run_window_program(program, kind, path, args, workdir, zoom, shots):
    """One run: a dict of the figures."""
    session = Session(program, kind, path, args, workdir, shots)
    out = {}
    try:
        out["frame"] = session.first_frame()
        out["plot"] = session.program.span(session.x, session.window, session.first) \
            if program.zooms else None
        out["size"] = (session.first.width, session.first.height)
        box = session.first.box(program.is_data)
        out["data_box"] = (box[2] - box[0] + 1, box[3] - box[1] + 1) if box else None
        session.shot(f"{program.key}-{kind}-{os.path.basename(path)}-first-frame", session.window)
        if isinstance(program, Lumigraf) and args.save and kind == "ascii2":
            out["xpm"] = out["frame"] + session.save()
        if zoom and program.zooms:
            out.update(session.zooms())
    except BaseException as e:
        session.proc.signal(signal.SIGKILL)
        detail = session.messages()
        session.end()
        if not isinstance(e, Exception):
            raise
        raise RuntimeError(f"{e}{': ' + detail[-300:] if detail else ''}") from None
    out["peak_at_frame"] = session.peak_at_frame
    out["rss"] = session.end()
    return out


# --- gnuplot ----------------------------------------------------------------

class Gnuplot:
    key, label, binary, package = "gnuplot", "gnuplot PNG", "gnuplot", "gnuplot-nox"
    zooms = True

    def available(self):
        return shutil.which(self.binary) is not None

    def version(self):
        return subprocess.run([self.binary, "--version"], capture_output=True,
                              text=True).stdout.strip()

    @staticmethod
    def plot(path):
        return f"plot '{path}' using 1:2 with linespoints"

    def first_frame(self, path, size, workdir, shots, name):
        """Seconds from start to the PNG written and gnuplot gone, peak RSS."""
        png = os.path.join(workdir, "gnuplot.png")
        script = f"set terminal png size {size[0]},{size[1]}; set output '{png}'; {self.plot(path)}"
        if os.path.exists(png):
            os.remove(png)
        with open(os.path.join(workdir, "gnuplot.err"), "w+") as err:
            t0 = time.perf_counter()
            proc = Measured([self.binary, "-e", script], os.path.join(workdir, "rss"), cwd=workdir,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
            try:
                rss = proc.wait()
            except BaseException:
                proc.signal(signal.SIGKILL)
                raise
            elapsed = time.perf_counter() - t0
            err.seek(0)
            if proc.returncode != 0 or not os.path.exists(png):
                raise RuntimeError("gnuplot failed: " + err.read()[-300:])
        if shots:
            shutil.copy(png, os.path.join(shots, f"gnuplot-{name}-first-frame.png"))
        return {"frame": elapsed, "rss": rss, "size": size}

    def zooms(self, path, rows, size, workdir, shots, timeout):
        """One gnuplot session: the full plot, then `set xrange` re-plots into
        1/2 and 1/1024 of x and back to autoscaling, each into a PNG; the
        seconds of each from the command sent to the PNG closed."""
        span = (rows - 1) * 0.001
        lo = 0.3 * span
        steps = [("full", "set xrange [*:*]"), ("half", f"set xrange [0:{span / 2!r}]"),
                 ("deep", f"set xrange [{lo!r}:{lo + span / 1024!r}]"),
                 ("back", "set xrange [*:*]")]
        err = open(os.path.join(workdir, "gnuplot-zoom.err"), "w+")
        proc = subprocess.Popen([self.binary], cwd=workdir, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=err, text=True, bufsize=1)
        out = {}
        try:
            proc.stdin.write(f"set terminal png size {size[0]},{size[1]}\nset print '-'\n")
            for name, setting in steps:
                png = os.path.join(workdir, f"gnuplot-zoom-{name}.png")
                t = time.perf_counter()
                proc.stdin.write(f"{setting}\nset output '{png}'\n{self.plot(path)}\n"
                                 f"unset output\nprint 'done {name}'\n")
                proc.stdin.flush()
                ready, _, _ = select.select([proc.stdout], [], [], timeout)
                line = proc.stdout.readline() if ready else ""
                if line.strip() != f"done {name}":
                    err.seek(0)
                    raise RuntimeError(f"gnuplot zoom {name} failed: {err.read()[-300:]}")
                out[name] = time.perf_counter() - t
                if shots:
                    shutil.copy(png, os.path.join(shots, f"gnuplot-zoom-{name}.png"))
            proc.stdin.close()
        finally:
            if proc.poll() is None:
                proc.kill()
            proc.wait()
            err.close()
        return out


# --- report -----------------------------------------------------------------

def fmt_s(s, like=None):
    """Seconds, in ms below 0.1 s; `like`: in the unit that suits it."""
    if s is None:
        return "—"
    like = s if like is None else like
    if like < 0.1:
        return f"{s * 1000:.1f} ms"
    return f"{s:.3f} s" if like < 10 else f"{s:.2f} s"


def fmt_mib(b):
    return f"{b / 2**20:.0f} MiB" if b >= 10 * 2**20 else f"{b / 2**20:.1f} MiB"


def fmt_gbps(v):
    return f"{v:.2f} GB/s"


def median(runs, field):
    """The median of a field over the runs that have it, else None."""
    values = [r[field] for r in runs if isinstance(r, dict) and r.get(field) is not None]
    return statistics.median(values) if values else None


def cell(runs, field, fmt):
    """"median (min–max)" of a field over the runs, or why there is none."""
    if runs is None:
        return "not run"
    if isinstance(runs, str):
        return runs
    values = [r[field] for r in runs if isinstance(r, dict) and r.get(field) is not None]
    failed = [r for r in runs if isinstance(r, str)]
    if not values:
        return f"failed: {failed[0]}" if failed else "—"
    mid = statistics.median(values)
    text = fmt(mid)
    if len(values) > 1:
        if fmt is fmt_s:  # the range in the median's unit, written once
            lo, hi = fmt_s(min(values), mid), fmt_s(max(values), mid)
        else:
            lo, hi = fmt(min(values)), fmt(max(values))
        unit = text.split()[-1]
        if lo.split()[-1] == hi.split()[-1] == unit:
            lo, hi = lo.split()[0], hi.split()[0]
        text += f" ({lo}–{hi})"
    if failed:
        text += f", {len(failed)} of {len(runs)} runs failed"
    return text


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |",
             "|" + "|".join(["---"] + ["---:"] * (len(header) - 1)) + "|"]
    lines += ["| " + " | ".join(r) + " |" for r in rows]
    return "\n".join(lines)


def report(results, programs, args, sizes, zoom_rows, load_before, load_after, command):
    keys = [p.key for p in programs]
    labels = {p.key: p.label for p in programs}
    out = []

    def section(title, body):
        out.append(f"### {title}\n\n{body}\n")

    def test_of(kind, rows):
        return results.get((kind, rows), {})

    # first frame and memory of the two-column files
    rows_tab, mem_tab = [], []
    for rows in sizes:
        r = test_of("ascii2", rows)
        rows_tab.append([f"{rows:,}"] + [cell(r.get(k), "frame", fmt_s) for k in keys])
        mem_tab.append([f"{rows:,}"] + [cell(r.get(k), "rss", fmt_mib) for k in keys])
    section("Start to the first complete picture, two columns",
            table(["rows"] + [labels[k] for k in keys], rows_tab))
    section("Peak memory (ru_maxrss), two columns",
            table(["rows"] + [labels[k] for k in keys], mem_tab))
    if args.save:
        section("lumigraf from start to a Save XPM of the first frame written",
                table(["rows", "lumigraf to XPM saved"],
                      [[f"{rows:,}", cell(test_of("ascii2", rows).get("lumigraf"), "xpm", fmt_s)]
                       for rows in sizes]))

    # zooms
    if zoom_rows:
        r = test_of("ascii2", zoom_rows)
        names = [("half", "redraw after zooming into 1/2 of x"),
                 ("back_half", "back to the full view from 1/2"),
                 ("1/32", "zooming into 1/32 of x"),
                 ("deep", "from there into 1/32 again (1/1024 of x)"),
                 ("back", "back to the full view from 1/1024")]
        gnuplot_names = {"half": "half", "deep": "deep", "back": "back"}
        zoom_keys = [k for k in keys if k != "xmgrace"]
        body = []
        for field, text in names:
            row = [text]
            for k in zoom_keys:
                if k == "gnuplot":
                    g = gnuplot_names.get(field)
                    row.append(cell(r.get("gnuplot-zoom"), g, fmt_s) if g else "")
                else:
                    row.append(cell(r.get(k), field, fmt_s))
            body.append(row)
        header = ["at " + f"{zoom_rows:,} rows"] + \
            [labels[k] + (" (re-reads the file)" if k == "gnuplot" else "") for k in zoom_keys]
        note = ("xmgrace's zooms are not measured. lumigraf back at the full view shows the "
                "first frame again in " +
                f"{sum(1 for x in r.get('lumigraf', []) if isinstance(x, dict) and x.get('same_as_first'))}"
                f" of {len(r.get('lumigraf', []) or [])} runs (pixel for pixel).")
        section("Zooms", table(header, body) + "\n\n" + note)

    # four columns
    r = test_of("ascii4", args.rows4)
    section(f"Four columns, {args.rows4:,} rows, one plot (lumigraf -f \"1 0\")",
            table(["", *[labels[k] for k in keys]],
                  [["first frame"] + [cell(r.get(k), "frame", fmt_s) for k in keys],
                   ["peak memory"] + [cell(r.get(k), "rss", fmt_mib) for k in keys]]))

    # binary
    r = test_of("binary", args.rows_binary)
    size = os.path.getsize(args.binary_path) if args.binary_path else 0
    lb = r.get("lumigraf")
    for run in (lb if isinstance(lb, list) else []):
        if isinstance(run, dict):
            run["gbps"] = size / run["frame"] / 1e9
    section(f"Binary input (lumigraf -b), {args.rows_binary:,} rows, {size / 1e6:.0f} MB",
            table(["", "lumigraf"], [["first frame", cell(lb, "frame", fmt_s)],
                                     ["input per second", cell(lb, "gbps", fmt_gbps)],
                                     ["peak memory", cell(lb, "rss", fmt_mib)]]))

    # sizes of the pictures
    shapes = []
    for k in keys:
        runs = test_of("ascii2", zoom_rows or sizes[0]).get(k)
        first = next((x for x in runs if isinstance(x, dict)), None) if isinstance(runs, list) else None
        if first:
            box = first.get("data_box")
            shapes.append(f"{labels[k]} {first['size'][0]}×{first['size'][1]}" +
                          (f" (data {box[0]}×{box[1]})" if box else ""))
    out.append("Window or PNG sizes in pixels: " + "; ".join(shapes) + ".\n")

    out.append(verdicts(results, sizes, zoom_rows, args))
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo")
                if l.startswith("model name")), "unknown CPU")
    out.append(f"\nMedians (and ranges) of {args.runs} runs, programs alternated run by run; "
               f"{os.cpu_count()} × {cpu}, Xvfb {SCREEN}" +
               (f"; lumigraf on {args.lumigraf_cpus} CPU(s)" if args.lumigraf_cpus else "") + ".")
    out.append("Versions: " + "; ".join(f"{p.label} {p.version()}" for p in programs) + ".")
    out.append(f"Load before: {load_before}\nLoad after:  {load_after}")
    out.append(f"Command: {command}")
    return "\n".join(out)


def verdicts(results, sizes, zoom_rows, args):
    """The ratios of the speed targets, each with its figures and verdict."""
    def m(kind, rows, key, field):
        runs = results.get((kind, rows), {}).get(key)
        return median(runs, field) if isinstance(runs, list) else None

    lines = ["### Targets\n"]

    def compare(text, mine, theirs, limit, fmt):
        """A target on mine / theirs: at most `limit`."""
        if mine is None or not theirs:
            lines.append(f"- {text}: not measured")
            return
        ratio = mine / theirs
        lines.append(f"- {text}: {ratio:.3g} ({fmt(mine)} against {fmt(theirs)}); target ≤ {limit}, "
                     f"that is ≤ {fmt(limit * theirs)}: {'met' if ratio <= limit else 'MISSED'}")

    ten = 10_000_000 if 10_000_000 in sizes else (zoom_rows or sizes[-1])
    lf = m("ascii2", ten, "lumigraf", "frame")
    compare(f"first frame at {ten:,} rows, lumigraf / Kst", lf, m("ascii2", ten, "kst", "frame"),
            0.12, fmt_s)
    compare(f"first frame at {ten:,} rows, lumigraf / gnuplot PNG", lf,
            m("ascii2", ten, "gnuplot", "frame"), 0.06, fmt_s)
    if zoom_rows:
        half = m("ascii2", zoom_rows, "lumigraf", "half")
        deep = m("ascii2", zoom_rows, "lumigraf", "deep")
        compare("lumigraf's redraw at 1/1024 of x / at 1/2", deep, half, 0.15, fmt_s)
        compare("redraw at 1/1024 of x, lumigraf / Kst", deep,
                m("ascii2", zoom_rows, "kst", "deep"), 0.5, fmt_s)
        compare("redraw at 1/2 of x, lumigraf / Kst", half,
                m("ascii2", zoom_rows, "kst", "half"), 0.5, fmt_s)
    gbps = m("binary", args.rows_binary, "lumigraf", "gbps")
    if gbps is None:
        lines.append("- binary input: not measured")
    else:
        lines.append(f"- binary input at {args.rows_binary:,} rows to the first frame: "
                     f"{fmt_gbps(gbps)}; target ≥ 1 GB/s: {'met' if gbps >= 1 else 'MISSED'}")
    big = max(sizes)
    if big != ten:
        fb = m("ascii2", big, "lumigraf", "frame")
        compare(f"first frame per row, {big:,} / {ten:,} rows",
                fb / big if fb else None, lf / ten if lf else None, 1.0,
                lambda v: f"{v * 1e9:.1f} ns")
    compare(f"peak memory at {ten:,} rows, lumigraf / gnuplot", m("ascii2", ten, "lumigraf", "rss"),
            m("ascii2", ten, "gnuplot", "rss"), 0.8, fmt_mib)
    compare(f"peak memory, four columns with one plot, lumigraf / gnuplot",
            m("ascii4", args.rows4, "lumigraf", "rss"), m("ascii4", args.rows4, "gnuplot", "rss"),
            0.8, fmt_mib)
    lines.append("- with one worker thread, every figure at least as good as before the work on "
                 "threads: run again with --lumigraf-cpus 1 (one worker thread) and compare")
    return "\n".join(lines)


# --- main -------------------------------------------------------------------

def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main():
    # Ended from outside, the benchmark still ends its programs and servers.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=7, help="runs of each program per file")
    ap.add_argument("--sizes", default="1000000,10000000,50000000",
                    help="rows of the two-column files, comma-separated")
    ap.add_argument("--zoom-rows", type=int, default=10_000_000,
                    help="the two-column size at which the zooms are measured (0: none)")
    ap.add_argument("--rows4", type=int, default=10_000_000, help="rows of the four-column file")
    ap.add_argument("--rows-binary", type=int, default=10_000_000, help="rows of the binary file")
    ap.add_argument("--programs", default="lumigraf,kst,xmgrace,gnuplot",
                    help="the programs to run, comma-separated")
    ap.add_argument("--build-dir", default=os.path.join(REPO, "build-bench"))
    ap.add_argument("--data-dir", help="where the inputs are made (default BUILD_DIR/data)")
    ap.add_argument("--shots", help="directory for PNG captures of each program's first run")
    ap.add_argument("--lumigraf", help="use this binary instead of building one")
    ap.add_argument("--lumigraf-cpus", type=int,
                    help="run lumigraf on this many CPUs only (its affinity)")
    ap.add_argument("--quiet", type=float, default=0.3,
                    help="seconds without work that count as idle")
    ap.add_argument("--no-save", dest="save", action="store_false",
                    help="leave out lumigraf's Save XPM")
    ap.add_argument("--timeout", type=float, default=900, help="seconds allowed per step")
    args = ap.parse_args()
    command = " ".join(shlex.quote(a) for a in [os.path.relpath(sys.argv[0], REPO)] + sys.argv[1:])

    binary = os.path.abspath(args.lumigraf) if args.lumigraf else install_and_build(args.build_dir)
    sizes = [int(s) for s in args.sizes.split(",")]
    zoom_rows = args.zoom_rows if args.zoom_rows in sizes else None
    data_dir = os.path.abspath(args.data_dir or os.path.join(args.build_dir, "data"))
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    every = {"lumigraf": Lumigraf(binary, args.lumigraf_cpus), "kst": Kst(),
             "xmgrace": Xmgrace(), "gnuplot": Gnuplot()}
    programs = [every[k] for k in args.programs.split(",")]
    missing = {p.key for p in programs if not p.available()}
    for k in missing:
        log(f"{every[k].label} is not installed: left out")

    tests = [("ascii2", rows) for rows in sizes] + [("ascii4", args.rows4), ("binary", args.rows_binary)]
    files = {t: make_input(data_dir, *t) for t in tests}
    args.binary_path = files[("binary", args.rows_binary)]

    load_before = load()
    results = {}
    with tempfile.TemporaryDirectory(prefix="lumigraf-peers-") as workdir:
        for kind, rows in tests:
            path = files[(kind, rows)]
            taking_part = [p for p in programs if kind != "binary" or p.key == "lumigraf"]
            r = results[(kind, rows)] = {p.key: ("not installed" if p.key in missing else [])
                                         for p in taking_part}
            zoom = rows == zoom_rows and kind == "ascii2"
            if zoom and "gnuplot" in r:
                r["gnuplot-zoom"] = "not installed" if "gnuplot" in missing else []
            plot_size = (600, 500)
            for i in range(args.runs):
                order = taking_part[i % len(taking_part):] + taking_part[:i % len(taking_part)]
                shots = args.shots if i == 0 else None
                for p in order:
                    if p.key in missing:
                        continue
                    warm_cache(path)
                    try:
                        if isinstance(p, Gnuplot):
                            name = os.path.basename(path)
                            got = p.first_frame(path, plot_size, workdir, shots, name)
                            if zoom:
                                warm_cache(path)
                                z = p.zooms(path, rows, plot_size, workdir, shots, args.timeout)
                                r["gnuplot-zoom"].append(z)
                        else:
                            got = run_window_program(p, kind, path, args, workdir, zoom, shots)
                            if isinstance(p, Lumigraf):
                                plot_size = got["size"]
                        r[p.key].append(got)
                        log(f"{kind} {rows:,} run {i + 1} {p.label}: " +
                            ", ".join(f"{k} {fmt_s(v) if isinstance(v, float) else v}"
                                      for k, v in got.items() if k not in ("size", "plot")))
                    except Exception as e:  # a failing program is reported, not fatal
                        r[p.key].append(str(e).splitlines()[0][:200] if str(e) else repr(e))
                        log(f"{kind} {rows:,} run {i + 1} {p.label} FAILED: {e}")
    load_after = load()
    print(report(results, programs, args, sizes, zoom_rows, load_before, load_after, command))


if __name__ == "__main__":
    main()
