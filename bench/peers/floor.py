"""Reading against its floor. lumigraf reads the file and exits, start to
exit: without a display it reads, labels and checks the data, and ends
with "Can't open display" where it would open its window. bench/floor does
only the least work of reading the same file (see its source), start to
exit, and `floor --parts` times that work's parts on their own: the copy
from the page cache, the parsing, the first touch of fresh memory. All
three run on the same CPUs (the first 1, 2 or all of the benchmark's
affinity), in turns run by run, the order rotating, the file in the page
cache."""

import os
import subprocess
import time

from .common import log

PARTS = ("copy", "parse", "touch", "sum")


def cpu_set(count):
    """The first `count` CPUs of this process's affinity ("all": all of them)."""
    mine = sorted(os.sched_getaffinity(0))
    return set(mine if count == "all" else mine[:int(count)])


def label(count):
    n = len(cpu_set(count))
    return f"{'all ' if count == 'all' else ''}{n} CPU{'s' if n > 1 else ''}"


def timed(argv, cpus, capture=False):
    """Seconds from start to exit of a program on the CPUs given, and its
    standard output and error when captured. The program inherits the
    affinity, which is set for the moment of its start only."""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    before = os.sched_getaffinity(0)
    pipe = subprocess.PIPE if capture else subprocess.DEVNULL
    os.sched_setaffinity(0, cpus)
    try:
        t = time.perf_counter()
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=pipe, stderr=pipe)
    finally:
        os.sched_setaffinity(0, before)
    out, err = p.communicate()
    return time.perf_counter() - t, (out or b"").decode(errors="replace"), (err or b"").decode(errors="replace")


class Reading:
    """The three commands on one file."""

    def __init__(self, lumigraf, floor, kind, path, rows):
        b = ["-b"] if kind == "binary" else []
        self.kind, self.path, self.rows = kind, path, rows
        self.commands = {"lumigraf": [lumigraf, "-N", *b, path], "floor": [floor, *b, path],
                         "parts": [floor, "--parts", *b, path]}

    def check(self, cpus):
        """Every command must read every row."""
        _, _, err = timed(self.commands["lumigraf"][:1] + ["-v"] + self.commands["lumigraf"][1:], cpus, True)
        if f"read in ({self.rows} lines)" not in err or "Can't open display" not in err:
            raise RuntimeError(f"lumigraf did not read the file to its end: {err[-300:]}")
        _, _, err = timed(self.commands["floor"], cpus, True)
        if f"floor: {self.rows} rows" not in err:
            raise RuntimeError(f"floor did not read the file to its end: {err[-300:]}")

    def run(self, name, cpus):
        seconds, out, _ = timed(self.commands[name], cpus, name == "parts")
        if name != "parts":
            return seconds
        words = out.split()
        parts = {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}
        if int(parts.get("rows", -1)) != self.rows:
            raise RuntimeError(f"floor --parts read {parts.get('rows')} rows, not {self.rows}")
        return {k: parts[k] for k in PARTS}


def measure_reading(lumigraf, floor, kind, path, rows, counts, runs):
    """{CPU label: {"lumigraf": [s], "floor": [s], "parts": [{part: s}]}}."""
    out = {}
    reading = Reading(lumigraf, floor, kind, path, rows)
    names = list(reading.commands)
    for count in counts:
        cpus = cpu_set(count)
        reading.check(cpus)
        got = out[label(count)] = {n: [] for n in names}
        for i in range(runs):
            for name in names[i % len(names):] + names[:i % len(names)]:
                got[name].append(reading.run(name, cpus))
        log(f"{kind} {rows:,} reading on {label(count)}: " +
            ", ".join(f"{n} {sorted(got[n])[len(got[n]) // 2]:.3f} s" for n in ("lumigraf", "floor")))
    return out
