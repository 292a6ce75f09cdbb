"""The programs compared: how each is started on each kind of input, where
its picture is and what colour its data have, how it zooms and goes back,
and the size of its window (which the calibration adjusts so that every
program's data take as many pixels as lumigraf's)."""

import functools
import os
import shutil
import signal
import subprocess

from .common import REPO

# How each program plots the files: lumigraf's default plot is field 1
# against field 0; the four-column file is plotted with -f "1 0", and the
# others plot their first two columns.
ASCII_KINDS = ("ascii2", "ascii4", "mixed")
ALL_KINDS = ASCII_KINDS + ("binary",)
PYTHON = "/usr/bin/python3"  # Debian's, which has python3-pyqtgraph


def package_version(package):
    out = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}${Version}", package],
                         capture_output=True, text=True)
    # "ii " and the version when installed; a known package that is not has "un ".
    return out.stdout[3:].strip() if out.returncode == 0 and out.stdout.startswith("ii") else "not installed"


def ran_from(binary):
    """What a command name runs: the file it resolves to (through the
    alternatives' links), and the Debian package and version that installed
    that file."""
    found = shutil.which(binary)
    if not found:
        return "not installed"
    path = os.path.realpath(found)
    out = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    if out.returncode != 0 or ":" not in out.stdout:
        return f"{path}, from no Debian package"
    package = out.stdout.split(":", 1)[0].split(",")[0].strip()
    return f"{path} of {package} {package_version(package)}"


@functools.lru_cache(maxsize=None)
def tree_commit():
    """The commit of this tree (asked once: at the start, the commit of what is measured)."""
    out = subprocess.run(["git", "-C", REPO, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
    dirty = subprocess.run(["git", "-C", REPO, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    return (out.stdout.strip() or "?") + (" with changes" if dirty else "")


class Program:
    """How to start a program that has a window, find its picture in it and
    end it. Subclasses fill in the details."""

    key = label = binary = package = ""
    kinds = ASCII_KINDS
    min_share = 0.01  # share of the window's pixels that must be data for a picture
    tick_ns = 0
    kill_signal = signal.SIGKILL
    zooms = False
    zoom_button = 1
    size = None  # (width, height) of the window, where the program takes one
    note = ""  # how it is run, for the report

    def available(self):
        return shutil.which(self.binary) is not None

    def version(self):
        return ran_from(self.binary)

    def argv(self, kind, path):
        raise NotImplementedError

    def find(self, x):
        """The window that holds the picture, once it is viewable."""
        raise NotImplementedError

    @staticmethod
    def is_data(colour):
        """Whether a pixel of this colour (0xRRGGBB) belongs to the first plot."""
        raise NotImplementedError

    def has_picture(self, picture, share=None):
        """Whether the picture holds enough of the data's colour: `share` of
        its pixels (min_share by default)."""
        share = self.min_share if share is None else share
        return picture is not None and \
            picture.count(self.is_data) >= share * picture.width * picture.height

    def incomplete(self, x):
        """Why the picture on the screen is not the whole plot, or None."""
        return None

    def span(self, x, window, first):
        """(left, top, right, bottom) in the window that the present view's
        x and y ranges take. Where the axes follow the data, the data of the
        first frame span the plot's box, which stays where it is in every
        zoomed view."""
        left, top, right, bottom = first.box(self.is_data)
        return left, top + 1, right, bottom - 1

    def zoom_gesture(self, session, window, lo, hi, top, bottom):
        """Prepares a zoom into the columns lo to hi and the rows top to
        bottom; returns its last event, for the caller to time."""
        return session.drag(window, (lo, top), (hi, bottom), self.zoom_button)

    def back(self, x, window, session):
        raise NotImplementedError


class Lumigraf(Program):
    key, label = "lumigraf", "lumigraf"
    kinds = ALL_KINDS
    is_data = staticmethod(lambda c: c == 0xFF00FF)  # magenta
    kill_signal = signal.SIGTERM
    zooms = True
    zoom_button = 2
    note = ("`lumigraf -N FILE`; four columns `-f \"1 0\"`; binary `-b`; zooms: middle drag, back: a drag "
            "out across the bottom right corner")

    def __init__(self, binary, cpus=None):
        self.binary, self.cpus = binary, cpus
        if cpus:
            self.key, self.label = f"lumigraf-{cpus}cpu", f"lumigraf, {cpus} CPU" + ("s" if cpus > 1 else "")

    def available(self):
        return os.access(self.binary, os.X_OK)

    def version(self):
        out = subprocess.run([self.binary, "-V"], capture_output=True, text=True).stdout
        version = next((line.split(":", 1)[1].strip() for line in out.splitlines()
                        if line.strip().startswith("version:")), "?")
        return f"{version}, commit {tree_commit()}"

    def argv(self, kind, path):
        flags = {"ascii4": ["-f", "1 0"], "binary": ["-b"]}.get(kind, [])
        return [self.binary, "-N", *flags, path]

    def widgets(self, x):
        """(mode button, save button, plot area) of the viewable main window,
        else None. The shell holds the Form "manager" with the button row
        "menu" above the plot area; the row holds, from left to right, quit,
        mode, redraw, savebutton and savefilename."""
        for top in x.children(x.root):
            if "LumiGraf" not in x.name(top) or not x.viewable(top):  # a file's, or standard input's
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
            return buttons[1], buttons[3], parts[1]
        return None

    def find(self, x):
        w = self.widgets(x)
        return w[2] if w else None

    def span(self, x, window, first):
        """Every view keeps 2.5 % of the plot area free on each side."""
        a = x.attributes(window)
        return (round(0.025 * a.width), round(0.025 * a.height),
                round(0.975 * a.width), round(0.975 * a.height))

    def back(self, x, window, session):
        """Straight back to the unzoomed view: a middle-button drag out
        across the window's bottom right corner. Returns the release."""
        a = x.attributes(window)
        return session.drag(window, (a.width // 2, a.height // 2),
                            (a.width + 30, a.height + 30), 2)


class MinimalReader(Program):
    """bench/minimal_reader: the limit of a first frame (see its source)."""
    key, label = "minimal", "minimal reader"
    kinds = ALL_KINDS
    is_data = staticmethod(lambda c: c == 0xFF00FF)
    note = "`minimal_reader [-b] -g WxH FILE` (bench/minimal_reader.cpp), the size of lumigraf's plot area"

    def __init__(self, binary):
        self.binary = binary
        self.size = (600, 500)

    def available(self):
        return os.access(self.binary, os.X_OK)

    def version(self):
        return f"of this tree, commit {tree_commit()}"

    def argv(self, kind, path):
        return [self.binary, *(["-b"] if kind == "binary" else []), "-g", "%dx%d" % self.size, path]

    def find(self, x):
        return x.top_level("MinimalReader", "minimal reader")

    def span(self, x, window, first):
        return Lumigraf.span(self, x, window, first)


class Kst(Program):
    key, label, binary, package = "kst", "Kst 2", "kst2", "kst"
    tick_ns = 2_000_000
    zooms = True
    note = "`kst2 -geometry WxH+0+0 FILE -x 1 -y 2`; zooms: left drag (XY zoom), back: M (Zoom Maximum)"

    def __init__(self):
        self.size = (682, 660)

    def argv(self, kind, path):
        # Kst numbers the columns from 1: the pair plotted is column 2
        # against column 1, as lumigraf's -f "1 0".
        return [self.binary, "-geometry", "%dx%d+0+0" % self.size, path, "-x", "1", "-y", "2"]

    def find(self, x):
        return x.top_level("Kst", "Kst - ")

    @staticmethod
    def is_data(c):
        """Kst draws its first curve blue and smooths its edges: blue, and
        the lighter blues of the smoothing, but not white or grey."""
        r, g, b = c >> 16, (c >> 8) & 0xFF, c & 0xFF
        return b >= 0xF0 and b - max(r, g) >= 0x40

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
    note = "`xmgrace -free -maxpath 4000000 -geometry WxH+0+0 FILE`; its zooms are not measured"

    def __init__(self):
        self.size = (830, 720)

    def argv(self, kind, path):
        # -free lets the page follow the window. xmgrace draws a set as one
        # X path of at most -maxpath points, thinning it first; with the
        # default length its picture of 10 million points is broken off in
        # pieces, 4 million keeps within the X server's largest request.
        return [self.binary, "-free", "-maxpath", "4000000", "-geometry", "%dx%d+0+0" % self.size, path]

    def find(self, x):
        for top in x.children(x.root):
            name = x.name(top)
            if name.startswith("Grace: ") and not name.startswith(CONSOLE) and x.res_class(top) == "XMgrace" \
                    and x.viewable(top):
                return top
        return None

    def incomplete(self, x):
        """xmgrace opens its console when a set's path was cut short
        ("Purging failed. Increase 'Max drawing path length' in prefs."):
        the picture then has pieces of the line missing."""
        return "Purging failed" if x.top_level("XMgrace", CONSOLE) else None


CONSOLE = "Grace: Console"


class GnuplotX11(Program):
    """gnuplot's x11 window. `volatile` tells gnuplot that it may not read
    the file again, so a zoom redraws from the points it holds (refresh)
    rather than re-reading the file (replot); the mouse zooms with two
    clicks of the right button, and u goes back to the unzoomed view.
    `pause mouse close` keeps gnuplot taking the window's events."""
    key, label, binary, package = "gnuplot-x11", "gnuplot x11", "gnuplot", "gnuplot-x11"
    kinds = ALL_KINDS
    is_data = staticmethod(lambda c: c == 0x9400D3)  # dark violet, its first line type
    zooms = True
    zoom_button = 3
    note = ("`gnuplot -e \"set terminal x11 size W,H; plot 'FILE' using 1:2 volatile with linespoints; "
            "pause mouse close\"`; zooms: two right clicks, back: u")

    def __init__(self):
        self.size = (640, 540)

    def available(self):
        return shutil.which(self.binary) is not None and package_version(self.package) != "not installed"

    def argv(self, kind, path):
        script = (f"set terminal x11 size {self.size[0]},{self.size[1]}; "
                  f"plot {gnuplot_source(kind, path)} volatile with linespoints; pause mouse close")
        return [self.binary, "-e", script]

    def find(self, x):
        return x.top_level("Gnuplot", "Gnuplot")

    def zoom_gesture(self, session, window, lo, hi, top, bottom):
        x = session.x
        x.pointer_to(*x.to_root(window, lo, top))
        x.button(3, True)
        x.button(3, False)
        session.settle("the first corner")
        x.pointer_to(*x.to_root(window, (lo + hi) // 2, (top + bottom) // 2))
        x.pointer_to(*x.to_root(window, hi, bottom))
        session.settle("the zoom box")

        def second_corner():
            x.button(3, True)
            x.button(3, False)
        return second_corner

    def back(self, x, window, session):
        a = x.attributes(window)
        x.pointer_to(*x.to_root(window, a.width // 2, a.height // 2))
        session.settle("the pointer moved")
        return lambda: x.key("u")


def gnuplot_source(kind, path):
    """gnuplot's data source for a kind of input, with the columns plotted."""
    if kind == "binary":
        return f"'{path}' binary skip=4 format='%float64%float64' using 1:2"
    return f"'{path}' using 1:2"


class Pyqtgraph(Program):
    """A pyqtgraph window (bench/pyqtgraph_plot.py) as its documentation
    recommends for large data: peak downsampling and clip-to-view. The zoom
    box is its rectangle mouse mode (left drag); back is the A button of
    its plot, given the key M."""
    key, label, binary, package = "pyqtgraph", "pyqtgraph", PYTHON, "python3-pyqtgraph"
    kinds = ALL_KINDS
    is_data = staticmethod(lambda c: c == 0xFF00FF)
    tick_ns = 2_000_000
    zooms = True
    note = ("bench/pyqtgraph_plot.py: numpy.loadtxt (binary: numpy.fromfile), PlotWidget with "
            "setDownsampling(auto=True, mode='peak') and setClipToView(True); zooms: left drag in "
            "rectangle mode, back: its A button (key M)")

    def __init__(self):
        self.size = (640, 540)

    def available(self):
        return os.access(PYTHON, os.X_OK) and package_version(self.package) != "not installed"

    def version(self):
        return f"{self.package} {package_version(self.package)} on {ran_from(PYTHON)}"

    def argv(self, kind, path):
        return [PYTHON, os.path.join(REPO, "bench", "pyqtgraph_plot.py"), kind, path, "%dx%d" % self.size]

    def find(self, x):
        return x.top_level(None, "pyqtgraph")

    def back(self, x, window, session):
        a = x.attributes(window)
        x.pointer_to(*x.to_root(window, a.width // 2, a.height // 2))
        session.settle("the pointer moved")
        return lambda: x.key("m")
