"""gnuplot writing a PNG: the first frame is the PNG written and gnuplot
gone. Its zooms are not measured here: on the PNG terminal each one reads
the whole file again, which its x11 window (programs.GnuplotX11) does not."""

import os
import shutil
import signal
import subprocess
import threading
import time

from .programs import ALL_KINDS, gnuplot_source, ran_from
from .watch import LimitReached, Measured
from .xlib import png_picture


class GnuplotPNG:
    key, label, binary, package = "gnuplot", "gnuplot PNG", "gnuplot", "gnuplot-x11"
    kinds = ALL_KINDS
    zooms = False
    is_data = staticmethod(lambda c: c == 0x9400D3)  # dark violet, its first line type
    note = "`set terminal png size W,H; set output …; plot 'FILE' using 1:2 with linespoints`"

    def __init__(self):
        self.size = (600, 500)

    def available(self):
        return shutil.which(self.binary) is not None

    def version(self):
        return subprocess.run([self.binary, "--version"], capture_output=True,
                              text=True).stdout.strip() + f" ({ran_from(self.binary)})"

    def first_frame(self, kind, path, workdir, shots, name, limits):
        """Seconds from start to the PNG written and gnuplot gone, peak RSS,
        and the size of the data in the PNG."""
        png = os.path.join(workdir, "gnuplot.png")
        script = (f"set terminal png size {self.size[0]},{self.size[1]}; set output '{png}'; "
                  f"plot {gnuplot_source(kind, path)} with linespoints")
        if os.path.exists(png):
            os.remove(png)
        with open(os.path.join(workdir, "gnuplot.err"), "w+") as err:
            t0 = time.perf_counter()
            proc = Measured([self.binary, "-e", script], os.path.join(workdir, "rss"), mem_cap=limits.mem_cap,
                            cwd=workdir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
            timer = threading.Timer(limits.timeout, proc.kill_tree)
            timer.start()
            try:
                rss = proc.tree_peak(proc.wait())
            except BaseException:
                proc.signal(signal.SIGKILL)
                raise
            finally:
                timer.cancel()
            elapsed = time.perf_counter() - t0
            err.seek(0)
            messages = err.read()
            if elapsed >= limits.timeout:
                raise LimitReached(f"longer than {limits.timeout:.0f} s (first frame)")
            proc.raise_limit("first frame", messages)
            if proc.returncode != 0 or not os.path.exists(png):
                raise RuntimeError("gnuplot failed: " + messages[-300:])
        picture = png_picture(png)
        box = picture.box(self.is_data) if picture else None
        if shots:
            shutil.copy(png, os.path.join(shots, f"gnuplot-{name}-first-frame.png"))
        return {"frame": elapsed, "rss": rss, "size": self.size,
                "data_box": (box[2] - box[0] + 1, box[3] - box[1] + 1) if box else None}
