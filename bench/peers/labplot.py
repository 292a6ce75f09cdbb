"""LabPlot: the memory and the time of an import. Its first frame cannot be
timed under a bare Xvfb (a plot needs a worksheet made through its menus),
so the benchmark does what a user does to read a file into it: it starts
`labplot2 --no-splash FILE`, which opens the import dialog for the file;
there it makes a new spreadsheet for the data (New, New Spreadsheet, OK)
and presses OK. The import time runs from that OK to the end of the work
with the dialog gone; the memory is the peak over the whole run. Its
automatic filter takes the first line of the file for the column names."""

import time

from .programs import Program
from .session import Session
from .watch import LimitReached, peak_so_far


class LabPlot(Program):
    key, label, binary, package = "labplot", "LabPlot", "labplot2", "labplot"
    tick_ns = 2_000_000
    note = ("`labplot2 --no-splash FILE`, then in its import dialog New, New Spreadsheet, OK; "
            "memory and import time only")

    def argv(self, kind, path):
        return [self.binary, "--no-splash", path]

    def find(self, x):
        return x.top_level(None, "Import Data")


def run_labplot(program, kind, path, args, workdir, limits):
    """One import: a dict of the figures."""
    session = Session(program, kind, path, args, workdir, None, limits)
    x, watcher = session.x, session.watcher
    out = {}

    def wait_for(what, found, since=None):
        """Waits until the work has ended and found() gives a window (or True)."""
        got = {}

        def ready():
            got["w"] = found()
            return bool(got["w"])
        end = watcher.wait_idle(since or time.perf_counter(), ready, what)
        return end, got["w"]

    def into(w):
        a = x.attributes(w)
        x.pointer_to(*x.to_root(w, a.width // 2, a.height // 2))
        x.focus(w)

    try:
        end, dialog = wait_for("the import dialog", lambda: program.find(x), session.t0)
        out["to_dialog"] = end - session.t0
        into(dialog)
        x.key("n", "Alt_L")
        session.settle("the New menu")
        x.key("s")
        _, name_dialog = wait_for("the spreadsheet's name", lambda: x.top_level(None, "Add New Spreadsheet"))
        into(name_dialog)
        x.key("Return")
        wait_for("the new spreadsheet", lambda: not x.top_level(None, "Add New Spreadsheet"))
        into(dialog)
        watcher.rebase()
        t = time.perf_counter()
        x.key("o", "Alt_L")
        end, _ = wait_for("the import", lambda: not program.find(x), t)
        out["import"] = end - t
        out["peak_at_frame"] = peak_so_far(session.proc.pid)
    except BaseException as e:
        session.proc.signal(9)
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
    out.update(session.end())
    return out
