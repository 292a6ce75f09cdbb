"""Watching a program from outside: its CPU time in bursts, its sleep in
poll, its memory, and the limits of time and memory it runs under."""

import os
import resource
import signal
import subprocess
import threading
import time

from .common import ASK_EVERY, GAP, IDLE_SYSCALLS, SAMPLE

DISCOVER = 0.05  # seconds between two looks for new processes of a program
GUARD_EVERY = 0.2  # seconds between two looks at a program's memory
PEAKS_EVERY = 0.05  # seconds between two looks at the peaks of its processes
# What programs print when an allocation fails (under the address-space
# limit a failed allocation is how the memory cap shows itself).
MEMORY_WORDS = ("NULL != ", "bad_alloc", "out of memory", "Out of memory", "Cannot allocate",
                "MemoryError", "memory exhausted", "Not enough memory")


class LimitReached(RuntimeError):
    """A program went past the time or memory allowed for one step."""


def descendants(pid):
    """The pids of a process and of all its descendants."""
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        try:
            for tid in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{tid}/children") as f:
                    todo.extend(int(c) for c in f.read().split())
        except (OSError, ValueError):
            pass
    return out


def unshared_rss(pid):
    """The memory a process holds that no file backs (RssAnon + RssShmem), in
    bytes: what counts against the machine's memory. Pages of a mapped file
    can always be dropped, so they are not counted."""
    total = 0
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(("RssAnon:", "RssShmem:")):
                    total += int(line.split()[1]) * 1024
    except (OSError, ValueError, IndexError):
        pass
    return total



class CPU:
    """The CPU time of every thread of a process and, with `tree`, of the
    processes it starts (gnuplot draws in a process of its own), in
    nanoseconds. A thread that ends keeps the time last seen, so the sum
    never goes back."""

    def __init__(self, pid, tree=False):
        self.pid, self.tree, self.seen = pid, tree, {}
        self.pids, self.looked = [pid], 0.0

    def total(self):
        if self.tree and time.perf_counter() - self.looked > DISCOVER:
            self.pids, self.looked = descendants(self.pid), time.perf_counter()
        for pid in self.pids:
            try:
                tids = os.listdir(f"/proc/{pid}/task")
            except OSError:
                tids = []
            for tid in tids:
                try:
                    with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                        self.seen[(pid, tid)] = int(f.read().split()[0])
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


def status_bytes(pid, field):
    """A size from /proc/PID/status ("VmHWM", "VmRSS") in bytes, or None."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) * 1024
    except (OSError, ValueError, IndexError):
        pass
    return None


def peak_so_far(pid):
    """VmHWM of the process in bytes (its resident high-water mark)."""
    return status_bytes(pid, "VmHWM")


class Watcher:
    """Follows the CPU time of a program and of its X server in bursts and
    tells when the work that began at a given moment has ended: see the
    module's description. A burst below `tick_ns` after the first one is a
    timer of the program's own, not work."""

    def __init__(self, proc, server_pid, quiet, timeout, tick_ns, main_comm=None):
        self.proc, self.main_comm, self.main_pid = proc, main_comm, None if main_comm else proc.pid
        self.cpus = [CPU(proc.pid, tree=True), CPU(server_pid)]  # proc: a Measured
        self.quiet, self.timeout, self.tick_ns = quiet, timeout, tick_ns
        self.rebase()

    def read(self):
        return sum(c.total() for c in self.cpus)

    def main(self):
        """The process whose sleep in poll tells that the program is idle:
        the program's, or with `main_comm` the process of that name in its
        tree (a shell pipeline's last command)."""
        if self.main_pid is None:
            for p in descendants(self.proc.pid):
                try:
                    with open(f"/proc/{p}/comm") as f:
                        if f.read().strip() == self.main_comm:
                            self.main_pid = p
                            break
                except OSError:
                    pass
        return self.main_pid or self.proc.pid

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
                self.proc.raise_limit(what)
                raise RuntimeError(f"ended with status {self.proc.returncode} ({what})")
            if now > deadline:
                raise LimitReached(f"longer than {timeout:.0f} s ({what})")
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
            if not sleeps_in_poll(self.main()):
                continue
            asked = now
            ok = ready()
            self.rebase()
            if ok:
                return work_end


class Measured:
    """A program started under GNU time, which reports the program's own
    peak RSS (ru_maxrss from wait4, the largest of the processes that it
    waited for: not their sum). The program is not a child of the benchmark
    itself because a child forked from this Python process starts with the
    Python process's pages, which ru_maxrss would count. `pid` is the
    program's; `poll()` tells whether it has ended.

    The memory of the process tree is the sum of each process's own peak:
    the resident high-water mark (VmHWM) of every process of the tree, read
    from /proc every PEAKS_EVERY seconds and once more before the end, and
    for the program itself the larger of that and GNU time's figure (a
    process that lives less than PEAKS_EVERY may go unseen). With
    `server_pid`, the X server's share is what its resident memory grew by
    from just before the program started to its highest (VmHWM, or VmRSS
    as sampled).

    With a memory cap (bytes), the program may not hold more than that in
    memory of its own (RssAnon + RssShmem of its process tree, looked at
    every GUARD_EVERY seconds): past it the tree is killed, and the
    address space of each process is limited to the cap and `as_slack`
    more, so that an allocation fails before the machine's memory ends."""

    def __init__(self, argv, rss_file, mem_cap=None, as_slack=8 << 30, preexec_fn=None, server_pid=None,
                 **popen):
        self.rss_file, self.mem_cap = rss_file, mem_cap
        self.out_of_memory = False
        self.highest = 0  # the most unshared memory the guard saw
        self.peaks = {}  # pid: the highest VmHWM seen
        self.server_pid = server_pid
        if server_pid:
            self.server_start = (status_bytes(server_pid, "VmHWM") or 0, status_bytes(server_pid, "VmRSS") or 0)
            self.server_high = self.server_start[1]

        def limit():
            if mem_cap:
                resource.setrlimit(resource.RLIMIT_AS, (mem_cap + as_slack, mem_cap + as_slack))
            if preexec_fn:
                preexec_fn()

        self.time = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss_file, *argv],
                                     preexec_fn=limit, **popen)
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
        if mem_cap:
            threading.Thread(target=self._guard, daemon=True).start()
        threading.Thread(target=self._follow_peaks, daemon=True).start()

    def look(self):
        """Reads the peaks of the tree's processes (and the server's memory) once."""
        for p in descendants(self.pid):
            v = peak_so_far(p)
            if v:
                self.peaks[p] = max(self.peaks.get(p, 0), v)
        if self.server_pid:
            self.server_high = max(self.server_high, status_bytes(self.server_pid, "VmRSS") or 0)

    def _follow_peaks(self):
        while self.time.poll() is None:
            self.look()
            time.sleep(PEAKS_EVERY)

    def tree_peak(self, own):
        """The sum of the peaks of the tree's processes, in bytes, with
        `own` (GNU time's figure) for the program itself."""
        peaks = dict(self.peaks)
        peaks[self.pid] = max(peaks.get(self.pid, 0), own or 0)
        return sum(peaks.values())

    def server_share(self):
        """Bytes the X server grew by while the program ran (call before the server ends)."""
        if not self.server_pid:
            return None
        hwm = status_bytes(self.server_pid, "VmHWM") or 0
        return max(0, hwm - self.server_start[0], self.server_high - self.server_start[1])

    def _guard(self):
        while self.time.poll() is None:
            used = sum(unshared_rss(p) for p in descendants(self.pid))
            self.highest = max(self.highest, used)
            if used > self.mem_cap:
                self.out_of_memory = True
                self.kill_tree()
                return
            time.sleep(GUARD_EVERY)

    def kill_tree(self):
        for p in descendants(self.pid):
            try:
                os.kill(p, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def raise_limit(self, what, messages=""):
        """Raises LimitReached when the program ended for want of memory:
        killed at the cap, or an allocation failed under the limit."""
        if self.out_of_memory:
            raise LimitReached(f"out of memory: more than {self.mem_cap / 2**30:g} GiB ({what})")
        if self.mem_cap and any(w in messages for w in MEMORY_WORDS):
            raise LimitReached(f"out of memory: an allocation failed under the "
                               f"{self.mem_cap / 2**30:g} GiB cap ({what})")

    def poll(self):
        return self.time.poll()

    @property
    def returncode(self):
        return self.time.returncode

    def signal(self, number):
        if self.time.poll() is None:
            if number == signal.SIGKILL:
                self.kill_tree()
                return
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
