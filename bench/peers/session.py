"""One run of a program with a window on an X server of its own: its first
frame, its zooms, lumigraf's save and read-outs, and its memory."""

import os
import signal
import subprocess
import tempfile
import time

from .common import SAVE_FILE, SCREEN
from .programs import Lumigraf
from .watch import LimitReached, Measured, Watcher, peak_so_far
from .xlib import X, Xvfb, shoot

# A zoomed view of a small file has few points: a tenth of the first
# frame's share of data pixels is enough there.
ZOOMED_SHARE = 0.001
READOUT_STEP = 1  # pixel columns the pointer moves per event in a read-out sweep


class Session:
    """One program on an X server of its own, from start to end."""

    def __init__(self, program, kind, path, args, workdir, shots, limits):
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
            self.limits = limits
            self.proc = Measured(program.argv(kind, path), os.path.join(workdir, "rss"),
                                 mem_cap=limits.mem_cap, cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=self.err, preexec_fn=pre,
                                 server_pid=self.xvfb.proc.pid)
            self.watcher = Watcher(self.proc, self.xvfb.proc.pid, args.quiet, limits.timeout,
                                   program.tick_ns, getattr(program, "main_comm", None))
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
        self.watcher.wait_idle(time.perf_counter(), lambda: True, what)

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
            return self.program.has_picture(p, ZOOMED_SHARE) and p.pixels != before.pixels

        last = gesture()
        self.watcher.rebase()
        t = time.perf_counter()
        last()
        end = self.watcher.wait_idle(t, ready, what)
        return end - t, found["picture"]

    def zooms(self, out):
        """The zoom latencies, in seconds by name, into out."""
        p, x, w = self.program, self.x, self.window
        left, top, right, bottom = p.span(x, w, self.first)
        view = self.first

        def zoom_into(lo, hi):
            return lambda: p.zoom_gesture(self, w, lo, hi, top, bottom)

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

    def readouts(self, out):
        """lumigraf's read-outs at the full view, in seconds by name: for the
        function read-out (left button, interpolated mode) and then the true
        one (the mode button pressed), the pointer held down and moved across
        the data one column per event, each event sent to the server before
        the next (a sweep: the time per column, from the first move to the
        end of the work), and one move from the data's first column to its
        last (a jump: the longest search). The values window appears at the
        first read-out, which is made once before the timed ones."""
        p, x, w = self.program, self.x, self.window
        left, top, right, bottom = p.span(x, w, self.first)
        row = (top + bottom) // 2
        mode_button = p.widgets(x)[0]

        def timed_moves(points, what):
            self.watcher.rebase()
            t = time.perf_counter()
            x.motions([x.to_root(w, c, row) for c in points])
            return self.watcher.wait_idle(t, lambda: True, what) - t

        x.pointer_to(*x.to_root(w, left, row))
        x.button(1, True)
        x.button(1, False)
        self.settle("the values window")
        for mode in ("function", "true"):
            if mode == "true":
                x.click(mode_button)
                self.settle("the mode button")
            x.pointer_to(*x.to_root(w, left, row))
            x.button(1, True)
            self.settle("the press")
            columns = list(range(left + 1, right + 1, READOUT_STEP))
            out[f"{mode}_sweep"] = timed_moves(columns, f"{mode} read-out sweep") / len(columns)
            x.pointer_to(*x.to_root(w, left, row))
            self.settle("the pointer back")
            out[f"{mode}_jump"] = timed_moves([right], f"{mode} read-out jump")
            x.button(1, False)
            self.settle("the release")
        self.shot("lumigraf-read-outs", w)

    def save(self):
        """Seconds from a click on Save XPM to the XPM file complete."""
        xpm = os.path.join(self.workdir, SAVE_FILE)
        if os.path.exists(xpm):
            os.remove(xpm)
        save_button = self.program.widgets(self.x)[1]
        self.watcher.rebase()
        t = time.perf_counter()
        self.x.click(save_button)
        return self.watcher.wait_idle(t, lambda: xpm_complete(xpm), "Save XPM") - t

    def end(self):
        """Ends the program and its server; returns the peak memory of the
        program's process tree ("rss") and the X server's share ("x_share"),
        in bytes."""
        out = {}
        if self.proc is not None:
            self.proc.look()
            out["x_share"] = self.proc.server_share()
            self.proc.signal(self.program.kill_signal)
            out["rss"] = self.proc.tree_peak(self.proc.wait())
            self.err.close()
        if self.x is not None:
            self.x.close()
        self.xvfb.stop()
        return out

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


def run_window_program(program, kind, path, args, workdir, zoom, shots, limits):
    """One run: a dict of the figures. A program past its limits raises
    LimitReached, any other failure RuntimeError, with its last messages."""
    session = Session(program, kind, path, args, workdir, shots, limits)
    out = {}
    try:
        out["frame"] = session.first_frame()
        out["incomplete"] = program.incomplete(session.x)
        out["plot"] = session.program.span(session.x, session.window, session.first) \
            if program.zooms else None
        out["size"] = (session.first.width, session.first.height)
        box = session.first.box(program.is_data)
        out["data_box"] = (box[2] - box[0] + 1, box[3] - box[1] + 1) if box else None
        session.shot(f"{program.key}-{kind}-{os.path.basename(path)}-first-frame", session.window)
        if isinstance(program, Lumigraf) and args.save and kind == "ascii2" and not program.cpus:
            out["xpm"] = out["frame"] + session.save()
        # A zoom or read-out past the limits ends the run's gestures, not its figures.
        try:
            if zoom and program.zooms:
                session.zooms(out)
            if zoom and isinstance(program, Lumigraf) and args.readouts:
                session.readouts(out)
        except LimitReached as e:
            out["gestures_failed"] = str(e).splitlines()[0][:200]
    except BaseException as e:
        session.proc.signal(signal.SIGKILL)
        detail = session.messages()
        try:
            session.end()
        except RuntimeError as after:  # the first failure is the one to tell
            detail += f" (and at the end: {after})"
        if not isinstance(e, Exception):
            raise
        if isinstance(e, LimitReached):
            raise
        session.proc.raise_limit(str(e), detail)
        raise RuntimeError(f"{e}{': ' + detail[-300:] if detail else ''}") from None
    out["peak_at_frame"] = session.peak_at_frame
    out.update(session.end())
    return out
