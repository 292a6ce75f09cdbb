"""The Markdown report: tables of medians and ranges, and the targets."""

import os
import statistics

from .common import SCREEN
from .floor import PARTS
from .programs import tree_commit

LIMIT_TEXTS = ("out of memory", "longer than", "not run", "not installed")
ZOOMS = [("half", "redraw after zooming into 1/2 of x"),
         ("back_half", "back to the full view from 1/2"),
         ("1/32", "zooming into 1/32 of x"),
         ("deep", "from there into 1/32 again (1/1024 of x)"),
         ("back", "back to the full view from 1/1024")]
READOUTS = [("function_sweep", "function read-out, per column of a sweep"),
            ("function_jump", "function read-out, a jump across the data"),
            ("true_sweep", "true read-out, per column of a sweep"),
            ("true_jump", "true read-out, a jump across the data")]
BASE_BYTES = 48 * 2**20  # what the targets allow besides the stored values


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
    """"median (min–max)" of a field over the runs, or why there is none; a
    dagger marks frames that the program left incomplete."""
    if runs is None:
        return "not run"
    if isinstance(runs, str):
        return runs.replace("|", "/")
    values = [r[field] for r in runs if isinstance(r, dict) and r.get(field) is not None]
    failed = [r.replace("|", "/") for r in runs if isinstance(r, str)]
    if not values:
        if not failed:
            return "—"
        return failed[0] if failed[0].startswith(LIMIT_TEXTS) else f"failed: {failed[0]}"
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
    incomplete = [r for r in runs if isinstance(r, dict) and r.get("incomplete")]
    if field == "frame" and incomplete:
        text += f" † ({len(incomplete)} of {len(runs)})"
    if failed:
        text += f", {len(failed)} of {len(runs)} runs failed ({failed[0][:80]})"
    return text


MEMORY_HEADING = ("the sum of each process's own peak (VmHWM) over the program's process tree, "
                  "+ what its X server's resident memory grew by while it ran (Xvfb's share, where the "
                  "program keeps its picture or its pixmaps there; gnuplot PNG has no X server)")
SAMPLING_FLOOR = 0.001  # seconds: below this a redraw is at the harness's sampling floor


def memory_cell(runs):
    """The tree's peak as a cell, and the median of the X server's share after it."""
    text = cell(runs, "rss", fmt_mib)
    share = median(runs, "x_share") if isinstance(runs, list) else None
    return text + (f" + {fmt_mib(share)} X" if share is not None else "")


def zoom_cell(runs, field):
    """A redraw's cell, marked ‡ where its median is below the sampling floor."""
    text = cell(runs, field, fmt_s)
    m = median(runs, field) if isinstance(runs, list) else None
    return text + (" ‡" if m is not None and m < SAMPLING_FLOOR else "")


def cpu_count():
    """The CPUs this process may use: its affinity, not the machine's cores."""
    return len(os.sched_getaffinity(0))


def table(header, rows, align=None):
    """A Markdown table; figures right-aligned unless align says "---" for a column."""
    align = align or ["---"] + ["---:"] * (len(header) - 1)
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join(align) + "|"]
    lines += ["| " + " | ".join(r) + " |" for r in rows]
    return "\n".join(lines)


def per_value(rss, values):
    """Bytes of peak memory per stored value, over the 48 MiB allowed besides."""
    return (rss - BASE_BYTES) / values


def reading_section(readings):
    """The table of reading against the floor, and its notes."""
    body = []
    for (kind, rows), by_cpus in sorted(readings.items(), key=lambda t: (t[0][1], t[0][0])):
        for cpus, got in by_cpus.items():
            lg, fl = statistics.median(got["lumigraf"]), statistics.median(got["floor"])
            parts = {k: statistics.median(p[k] for p in got["parts"]) for k in PARTS}
            spread = lambda v: f"{fmt_s(statistics.median(v))} ({fmt_s(min(v), statistics.median(v)).split()[0]}" \
                               f"–{fmt_s(max(v), statistics.median(v))})"
            body.append([f"{'ASCII' if kind == 'ascii2' else 'binary'} {rows:,}", cpus, spread(got["lumigraf"]),
                         spread(got["floor"]), f"{lg / fl:.2f}",
                         " + ".join(fmt_s(parts[k], parts["sum"]) for k in ("copy", "parse", "touch")) +
                         f" = {fmt_s(parts['sum'])}", f"{lg / parts['sum']:.2f}"])
    return table(["input", "CPUs", "lumigraf", "floor", "lumigraf / floor", "floor's parts: copy + parse + touch",
                  "lumigraf / parts"], body) + "\n\n" + READING_NOTE


READING_NOTE = (
    "lumigraf: `lumigraf -N [-b] FILE` with no display, start to exit: it reads, labels and checks the data "
    "and ends with \"Can't open display\" where it would open its window (so no window, no drawing). "
    "floor: `bench/floor [-b] FILE`, start to exit: each thread copies pieces of the file from the page "
    "cache (pread, 1 MiB at a time), parses the first two fields of each line as plain decimals and "
    "stores them as doubles in fresh memory, and nothing else (no checks, no labels, the values left in "
    "their pieces). Its parts, `bench/floor --parts [-b] FILE`, are each timed inside one process on "
    "every CPU it may use: copy (pread of the whole file into buffers already there), parse (the file "
    "held in memory, values summed, not stored; binary input has none), touch (the first write to fresh "
    "memory of 16 bytes a row); their sum leaves out a process's start and exit, the freeing of the "
    "memory at exit and the parts' contention when they run together. The three take turns run by "
    "run on the same CPUs (the first 1, 2 or all of the benchmark's affinity), the file in the page cache.")


def report(results, programs, workers, args, sizes, zoom_sizes, file_sizes, calibration,
           load_before, load_after, command, readings=None):
    labels = {p.key: p.label for p in programs + workers}
    out = []

    def section(title, body):
        out.append(f"### {title}\n\n{body}\n")

    def runs_of(kind, rows, key):
        return results.get((kind, rows), {}).get(key)

    def keys_for(kind, extra=()):
        return [p.key for p in programs if kind in p.kinds and not p.key == "labplot"] + list(extra)

    section("How each program runs", table(["program", "command"], [[p.label, p.note] for p in programs],
                                            ["---", "---"]))
    if readings:
        section("Reading, start to exit, against the floor of this machine", reading_section(readings))

    for kind, what in (("ascii2", "two columns of \"%.6f %.6f\""), ("binary", "binary doubles")):
        keys = keys_for(kind)
        rows_here = [rows for rows in sizes if (kind, rows) in results]
        section(f"Start to the first complete picture, {what}",
                table(["rows"] + [labels[k] for k in keys],
                      [[f"{rows:,}"] + [cell(runs_of(kind, rows, k), "frame", fmt_s) for k in keys]
                       for rows in rows_here]))
        mem_rows = []
        for rows in rows_here:
            lg = runs_of(kind, rows, "lumigraf")
            m = median(lg, "rss") if isinstance(lg, list) else None
            mem_rows.append([f"{rows:,}"] + [memory_cell(runs_of(kind, rows, k)) for k in keys] +
                            [f"{per_value(m, 2 * rows):.2f}" if m else "—"])
        section(f"Peak memory, {what}: {MEMORY_HEADING}",
                table(["rows"] + [labels[k] for k in keys] + ["lumigraf: bytes a value over 48 MiB"], mem_rows))

    if workers:
        body = []
        for kind in ("ascii2", "binary"):
            for rows in sizes:
                if (kind, rows) not in results:
                    continue
                keys = [w.key for w in workers] + ["lumigraf"]
                body.append([f"{kind} {rows:,}"] + [cell(runs_of(kind, rows, k), "rss", fmt_mib) for k in keys] +
                            [cell(runs_of(kind, rows, k), "frame", fmt_s) for k in keys])
        names = [f"{w.cpus} CPU{'s' if w.cpus > 1 else ''}" for w in workers] + [f"all {cpu_count()} CPUs"]
        section("lumigraf by worker count (one worker per CPU it may use)",
                table(["input"] + [f"peak, {n}" for n in names] + [f"first frame, {n}" for n in names], body))

    zoom_keys = [p.key for p in programs if p.zooms]
    for rows in sorted(zoom_sizes):
        if ("ascii2", rows) not in results:
            continue
        r = results[("ascii2", rows)]
        body = [[text] + [zoom_cell(r.get(k), field) for k in zoom_keys] for field, text in ZOOMS]
        lg = r.get("lumigraf")
        same = sum(1 for x in lg if isinstance(x, dict) and x.get("same_as_first")) if isinstance(lg, list) else 0
        notes = [f"lumigraf back at the full view shows the first frame again in {same} of "
                 f"{len(lg) if isinstance(lg, list) else 0} runs (pixel for pixel)."]
        for k in zoom_keys:
            fails = [x["gestures_failed"] for x in (r.get(k) if isinstance(r.get(k), list) else [])
                     if isinstance(x, dict) and x.get("gestures_failed")]
            if fails:
                notes.append(f"{labels[k]}: the gestures stopped in {len(fails)} runs: {fails[0]}.")
        if any("‡" in c for row in body for c in row):
            notes.append("‡ below 1 ms: at the harness's sampling floor (it looks at the CPU counters every "
                         "0.5 ms), so the figure says less than 1 ms and no more.")
        section(f"Zooms at {rows:,} rows", table(["redraw"] + [labels[k] for k in zoom_keys], body) +
                "\n\n" + " ".join(notes))

    if args.readouts and "lumigraf" in labels:
        body = [[f"{rows:,}"] + [cell(runs_of("ascii2", rows, "lumigraf"), f, fmt_s) for f, _ in READOUTS]
                for rows in sorted(zoom_sizes) if ("ascii2", rows) in results]
        section("lumigraf's read-outs at the full view (left button held; a sweep moves one column per event)",
                table(["rows"] + [t for _, t in READOUTS], body))

    for kind, rows, title in (("ascii4", args.rows4, f"Four columns, {args.rows4:,} rows, one plot"),
                              ("mixed", args.rows_mixed, f"Exponents and mixed number forms, {args.rows_mixed:,} "
                                                         "rows")):
        if (kind, rows) not in results:
            continue
        keys = keys_for(kind)
        section(title, table(["", *[labels[k] for k in keys]],
                             [["first frame"] + [cell(runs_of(kind, rows, k), "frame", fmt_s) for k in keys],
                              ["peak memory"] + [memory_cell(runs_of(kind, rows, k)) for k in keys]]))

    if "labplot" in labels:
        body = [[kind, f"{rows:,}", cell(runs_of(kind, rows, "labplot"), "import", fmt_s),
                 memory_cell(runs_of(kind, rows, "labplot"))]
                for (kind, rows) in sorted(results, key=lambda t: t[1]) if runs_of(kind, rows, "labplot")]
        section("LabPlot: import into a spreadsheet (from OK to the work done) and peak memory (as above)",
                table(["input", "rows", "import", "peak memory"], body))

    body = []
    for rows in sizes:
        lb = runs_of("binary", rows, "lumigraf")
        size = file_sizes.get(("binary", rows))
        for run in (lb if isinstance(lb, list) else []):
            if isinstance(run, dict) and size:
                run["gbps"] = size / run["frame"] / 1e9
        if size:
            body.append([f"{rows:,}", f"{size / 1e6:.0f} MB", cell(lb, "gbps", fmt_gbps)])
    section("lumigraf -b: input per second of the first frame", table(["rows", "file", "lumigraf"], body))

    shapes = []
    for k in labels:
        runs = next((runs_of(kind, rows, k) for kind, rows in results if isinstance(runs_of(kind, rows, k), list)
                     and any(isinstance(x, dict) and x.get("data_box") for x in runs_of(kind, rows, k))), None)
        first = next((x for x in runs if isinstance(x, dict) and x.get("data_box")), None) if runs else None
        if first:
            box = first["data_box"]
            shapes.append(f"{labels[k]} {first['size'][0]}×{first['size'][1]} (data {box[0]}×{box[1]})")
    out.append("Window or PNG sizes in pixels, and the box of the data in them" +
               (" (each program's window sized so that its data's box is lumigraf's)" if calibration else "") +
               ": " + "; ".join(shapes) + ".\n")
    if any(isinstance(x, dict) and x.get("incomplete") for r in results.values() for v in r.values()
           if isinstance(v, list) for x in v):
        out.append("† the picture is incomplete in that many runs: xmgrace opened its console with "
                   "\"Purging failed. Increase 'Max drawing path length' in prefs.\" (parts of the line are "
                   "missing).\n")

    out.append(verdicts(results, sizes, zoom_sizes, file_sizes, readings or {}))
    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                if line.startswith("model name")), "unknown CPU")
    out.append(f"\nMedians (and ranges) of {args.runs} runs ({args.runs_big} from 100,000,000 rows on), "
               f"programs alternated run by run; {cpu_count()} CPUs of this process's affinity "
               f"(the machine has {os.cpu_count()}) × {cpu}, Xvfb {SCREEN}; limits "
               f"{args.timeout:.0f} s a step and {args.mem_cap:g} GiB of memory" +
               (f"; lumigraf on {args.lumigraf_cpus} CPU(s)" if args.lumigraf_cpus else "") + ".")
    ran = [p for p in programs if any(isinstance(r.get(p.key), list) for r in results.values())]
    missing = [p.label for p in programs if p not in ran]
    versions = [f"{p.label} {p.version()}" for p in ran] + \
        ([f"floor of this tree, commit {tree_commit()}"] if readings else [])
    out.append("Versions of what ran: " + "; ".join(versions) + "." +
               (f" Not run: {', '.join(missing)}." if missing else ""))
    out.append(f"Load before: {load_before}\nLoad after:  {load_after}")
    out.append(f"Command: {command}")
    return "\n".join(out)


def verdicts(results, sizes, zoom_sizes, file_sizes, readings):
    """The targets, each with its figures and verdict."""
    def m(kind, rows, key, field):
        runs = results.get((kind, rows), {}).get(key)
        return median(runs, field) if isinstance(runs, list) else None

    lines = ["### Targets\n"]
    for (kind, rows), by_cpus in sorted(readings.items(), key=lambda t: (t[0][1], t[0][0])):
        if rows != 50_000_000:
            continue
        for cpus, got in by_cpus.items():
            lg, fl = statistics.median(got["lumigraf"]), statistics.median(got["floor"])
            lines.append(f"- reading {rows:,} rows, {kind}, start to exit, on {cpus}, lumigraf / floor: "
                         f"{lg / fl:.2f} ({fmt_s(lg)} against {fmt_s(fl)}); target ≤ 1.15: "
                         f"{'met' if lg / fl <= 1.15 else 'MISSED'}")

    def compare(text, mine, theirs, limit, fmt):
        """A target on mine / theirs: at most `limit`."""
        if mine is None or not theirs:
            lines.append(f"- {text}: not measured")
            return
        ratio = mine / theirs
        lines.append(f"- {text}: {ratio:.3g} ({fmt(mine)} against {fmt(theirs)}); target ≤ {limit}, "
                     f"that is ≤ {fmt(limit * theirs)}: {'met' if ratio <= limit else 'MISSED'}")

    def at_most(text, value, limit, fmt):
        if value is None:
            lines.append(f"- {text}: not measured")
            return
        lines.append(f"- {text}: {fmt(value)}; target ≤ {fmt(limit)}: {'met' if value <= limit else 'MISSED'}")

    per_row = lambda v: f"{v * 1e9:.2f} ns"
    for rows, share in ((10_000_000, 0.6), (50_000_000, 0.55)):
        compare(f"peak memory at {rows:,} rows, lumigraf / xmgrace", m("ascii2", rows, "lumigraf", "rss"),
                m("ascii2", rows, "xmgrace", "rss"), share, fmt_mib)
    for rows in (10_000_000, 50_000_000, 500_000_000):
        for kind in ("ascii2", "binary") if rows == 500_000_000 else ("ascii2",):
            at_most(f"peak memory at {rows:,} rows, {kind}, lumigraf, bytes a stored value over 48 MiB",
                    (lambda v: per_value(v, 2 * rows) if v else None)(m(kind, rows, "lumigraf", "rss")), 8.5,
                    lambda v: f"{v:.2f}")
    ten, big = m("ascii2", 10_000_000, "lumigraf", "frame"), m("ascii2", 500_000_000, "lumigraf", "frame")
    compare("first frame per row, 500,000,000 / 10,000,000 rows", big / 5e8 if big else None,
            ten / 1e7 if ten else None, 1.2, per_row)
    for rows in sizes:
        size, frame = file_sizes.get(("binary", rows)), m("binary", rows, "lumigraf", "frame")
        if size and frame:
            gbps = size / frame / 1e9
            lines.append(f"- binary input at {rows:,} rows to the first frame: {fmt_gbps(gbps)}; "
                         f"target ≥ 1 GB/s: {'met' if gbps >= 1 else 'MISSED'}")
    for rows in (10_000_000, 50_000_000):
        compare(f"first frame at {rows:,} rows, alternated, lumigraf / minimal reader",
                m("ascii2", rows, "lumigraf", "frame"), m("ascii2", rows, "minimal", "frame"), 2.5, fmt_s)
    at_most("redraw after a zoom into 1/1024 of x at 500,000,000 rows",
            m("ascii2", 500_000_000, "lumigraf", "deep"), 0.020, fmt_s)
    for field, text in (("function_jump", "function read-out jump"), ("true_jump", "true read-out jump"),
                        ("function_sweep", "function read-out sweep, per column")):
        compare(f"{text}, 500,000,000 / 10,000,000 rows", m("ascii2", 500_000_000, "lumigraf", field),
                m("ascii2", 10_000_000, "lumigraf", field), 1.0, fmt_s)
    # The targets of the earlier speed work, which still stand.
    lf = m("ascii2", 10_000_000, "lumigraf", "frame")
    compare("first frame at 10,000,000 rows, lumigraf / Kst", lf, m("ascii2", 10_000_000, "kst", "frame"),
            0.12, fmt_s)
    compare("first frame at 10,000,000 rows, lumigraf / gnuplot PNG", lf,
            m("ascii2", 10_000_000, "gnuplot", "frame"), 0.06, fmt_s)
    for rows in sorted(zoom_sizes):
        half, deep = m("ascii2", rows, "lumigraf", "half"), m("ascii2", rows, "lumigraf", "deep")
        if half is None:
            continue
        compare(f"lumigraf's redraw at 1/1024 of x / at 1/2, {rows:,} rows", deep, half, 0.15, fmt_s)
        compare(f"redraw at 1/1024 of x, lumigraf / Kst, {rows:,} rows", deep, m("ascii2", rows, "kst", "deep"),
                0.5, fmt_s)
        compare(f"redraw at 1/2 of x, lumigraf / Kst, {rows:,} rows", half, m("ascii2", rows, "kst", "half"),
                0.5, fmt_s)
    lines.append("- with one worker thread, no figure worse than today: compare the 1-CPU column of the "
                 "worker table, and a run with --lumigraf-cpus 1, with the same run on the code before")
    return "\n".join(lines)
