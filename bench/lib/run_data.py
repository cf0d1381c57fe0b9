# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""A benchmark run's data, read from its directory: the rounds' figures and those computed from
them, the instruction counts, the repaints, the sessions and the release it ran on. Every reader
stops at a damaged line, whose report would be silently wrong. Only the standard library."""

import collections
import re
import statistics

import sessions_report
from formats import awk_number, mib, ms, num, parse_number, quotient
from judging import ReportError, nearest_rank


# The goals against the toolkit's limits and the floor, judged in each round as in each session
# (bench/lib/sessions_report.py holds their thresholds): each goal's key, its words, what Velmora's
# figure is set against, the figure (without its size), the figure's form and the threshold.
LIMIT_GOALS = (
    ("limit_client", "CPU per tick, client, against the limit", "limit", "cpu_client", "ms",
     sessions_report.CLIENT_OVER_LIMIT_MAX),
    ("floor_client", "CPU per tick, client, against the floor", "floor", "cpu_client", "ms",
     sessions_report.CLIENT_OVER_FLOOR_MAX),
    ("digit_server", "CPU per tick, X server, against the digit limit", "limit-digit",
     "cpu_server", "ms", sessions_report.SERVER_OVER_DIGIT_MAX),
    ("limit_wake", "wake-ups against the limit", "limit", "wakeups", "%.2f",
     sessions_report.WAKEUPS_OVER_LIMIT_MAX),
)


# The repaint lanes' clocks and their colours in the plot, in the report's order.
REPAINT_CLOCKS = (("velmora", "#d62728"), ("floor", "#1f77b4"), ("xclock", "#2ca02c"))


def read_results(path):
    """Return the rows (round, candidate, key, value text) of a results file, in file order.

    Each line holds one figure of one round. A line of another shape means a damaged file, whose
    report would be silently wrong, so it stops the report. A missing file is a run whose rounds
    did not run: no rows.
    """
    if not path.exists():
        return []
    rows = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path}:{number}"
        fields = line.split()
        if len(fields) != 4 or not fields[0].isdigit():
            raise ReportError(f"{where}: expected 'ROUND CANDIDATE KEY VALUE', got '{line}'")
        parse_number(fields[3], where)
        rows.append(tuple(fields))
    return rows


def read_pairs(path):
    """Return the (candidate, key, value) lines of an instructions file, comments left out.

    Counts and ticks must be numbers: instructions per tick divides one by the other.
    """
    lines = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("#"):
            continue
        fields = line.split()
        if len(fields) != 3:
            raise ReportError(f"{path}:{number}: expected 'CANDIDATE KEY VALUE', got '{line}'")
        if fields[1].startswith(("instructions_", "ticks_")):
            parse_number(fields[2], f"{path}:{number}")
        lines.append(tuple(fields))
    return lines


def has_data(path):
    """Say whether a phase wrote PATH: a phase that did not run leaves it missing or empty."""
    return path.exists() and path.stat().st_size > 0


def read_release(path):
    """Return {"system": ..., "qt": ..., "commit": ...} from a run's benchmarks-release.txt; runs
    before the commit was recorded have none."""
    release = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        key, _, value = line.partition(" ")
        if key not in ("system", "qt", "commit") or not value:
            raise ReportError(f"{path}:{number}: expected 'system TEXT', 'qt VERSION' or"
                              f" 'commit HASH', got '{line}'")
        release[key] = value
    if not {"system", "qt"} <= set(release):
        raise ReportError(f"{path}: names no system or no Qt version")
    return release


def repaint_times(path):
    """Return each repaint's (whole seconds as text, ms after that second) from a probe's file.

    The fraction of the seconds since the epoch is read as text, so that no precision is lost to
    a float of some 1.8e9 seconds.
    """
    times = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        fields = line.split()
        if not fields or not re.fullmatch(r"\d+(\.\d+)?", fields[0]):
            raise ReportError(f"{path}:{number}: expected seconds since the epoch, got '{line}'")
        seconds, _, fraction = fields[0].partition(".")
        times.append((seconds, awk_number(int((fraction + "000000")[:6]) / 1000)))
    return times


def phase_stats(times):
    """Return the phase's median, 99th percentile (nearest rank) and worst, as text."""
    values = [float(phase) for _, phase in times]
    return ["%.2f" % v for v in (statistics.median(values), nearest_rank(values, 99), max(values))]


def interval_stats(times):
    """Return the repaints' count, mean interval, drift, span in seconds and odd intervals.

    The drift is the last repaint's offset from a whole number of seconds after the first; an odd
    interval is one outside 500 to 1500 ms. A single repaint has no interval, and shows as zeros.
    """
    if len(times) < 2:
        return ["0"] * 5
    s0 = float(times[0][0])
    t0 = prev = float(times[0][1])
    total, odd = 0.0, 0
    for seconds, phase in times[1:]:
        t = (float(seconds) - s0) * 1000 + float(phase)
        d = t - prev
        total += d
        odd += d < 500 or d > 1500
        prev = t
    off = prev - t0 - int((prev - t0) / 1000 + 0.5) * 1000
    return ["%d" % len(times), "%.3f" % (total / (len(times) - 1)), "%.2f" % off,
            "%.0f" % ((prev - t0) / 1000), "%d" % odd]


def derived_rows(rows):
    """Return the figures computed from each round's own: totals, scales and the goals' ratios.

    A total is a client's CPU plus its X server's in the same run, and each goal's ratio is taken
    between figures of the same round, so that what the machine did in that round weighs on both
    sides; the medians are then taken over these per-round figures.
    """
    sums = collections.defaultdict(float)
    for rnd, name, key, value in rows:
        if re.match(r"cpu_(client|server)_", key):
            total = re.sub(r"_(client|server)", "_total", key, count=1)
            sums[rnd, name, total] += float(value)
    totals = [(r, n, k, awk_number(s)) for (r, n, k), s in sums.items()]

    by_run = {(r, n, k): v for r, n, k, v in totals}
    scales = []
    for (rnd, name, key), default in by_run.items():
        if key == "cpu_total_default" and float(default) > 0:
            maximised = float(by_run.get((rnd, name, "cpu_total_max"), 0))
            scales.append((rnd, name, "scale", awk_number(maximised / float(default))))

    # Later lines win, as a total or a scale would over a figure of the same name.
    figures = {(r, n, k): v for r, n, k, v in rows + totals + scales}
    goals = []
    ratios = {
        "wake_default": ("velmora wakeups_default", "floor wakeups_default"),
        "wake_max": ("velmora wakeups_max", "floor wakeups_max"),
        "scale": ("velmora cpu_total_max", "velmora cpu_total_default"),
        "xclock_default": ("velmora cpu_total_default", "xclock cpu_total_default"),
        "big_max": ("velmora cpu_total_max", "xclock-big cpu_total_max"),
    }
    for key, _, other, figure, _, _ in LIMIT_GOALS:
        for size in ("default", "max"):
            ratios[f"{key}_{size}"] = (f"velmora {figure}_{size}", f"{other} {figure}_{size}")
    for rnd in dict.fromkeys(r for r, _, _, _ in rows + totals + scales):
        for goal, (over, under) in ratios.items():
            x = figures.get((rnd, *over.split()))
            y = figures.get((rnd, *under.split()))
            if x is not None and y is not None and float(y) > 0:
                goals.append((rnd, "goal", goal, awk_number(float(x) / float(y))))
    return totals + scales + goals


def medians(rows):
    """Return {(candidate, key): (median, min, max)} over the rounds, each as text.

    The extremes and a median that is one of the figures (an odd count's, or an even count's whose
    middle pair is equal) keep the text that was measured; a mean of two figures is written as awk
    prints a computed number.
    """
    groups = collections.defaultdict(list)
    for _, name, key, value in rows:
        groups[name, key].append(value)
    figures = {}
    for group, values in groups.items():
        values.sort(key=float)
        measured = {float(v): v for v in values}
        middle = statistics.median(map(float, values))
        figures[group] = (measured.get(middle, awk_number(middle)), values[0], values[-1])
    return figures


class Figures:
    """The medians and ranges of a run, with the formats that the report shows them in."""

    def __init__(self, table):
        self.table = table

    def get(self, name, key, which=0):
        """Return the median (WHICH 0), min (1) or max (2) as text, or None when not measured."""
        entry = self.table.get((name, key))
        return entry[which] if entry else None

    def cell(self, name, key, conv):
        """Return "median (min-max)" of one figure in the form CONV names."""
        m, lo, hi = self.table.get((name, key), (None, None, None))
        if m is None:
            return "-"
        show = {"ms": ms, "mib": mib}.get(conv) or (lambda v: num(v, conv))
        return f"{show(m)} ({show(lo)}-{show(hi)})"

    def ratio(self, key, other="floor"):
        """Return Velmora's median over OTHER's (the floor's unless named) for KEY."""
        return quotient(self.get("velmora", key), self.get(other, key))

    def span(self, name, key, fmt):
        """Return "min-max" of one figure."""
        lo, hi = self.get(name, key, 1), self.get(name, key, 2)
        return "-" if lo is None else f"{num(lo, fmt)}-{num(hi, fmt)}"


def per_tick(pairs, name, size):
    """Return NAME's instructions per tick at SIZE as text, or None when it was not counted."""
    instructions, ticks = 0.0, None
    for who, key, value in pairs or []:
        if who == name and key == f"instructions_{size}":
            instructions = float(value)
        if who == name and key == f"ticks_{size}":
            ticks = float(value)
    if ticks is None or ticks <= 0:
        return None
    return "%.0f" % (instructions / ticks)


class Run:
    """One run's data, read from its directory: the rounds' figures, the instruction counts, the
    repaints and the sessions, each empty or None where its phase did not run."""

    def __init__(self, out):
        self.rows = read_results(out / "benchmarks-results.txt")
        now_path = out / "benchmarks-instructions.txt"
        self.now = read_pairs(now_path) if has_data(now_path) else None
        self.repaints = {}
        for name, _ in REPAINT_CLOCKS:
            path = out / f"benchmarks-repaints-{name}.txt"
            if has_data(path):
                self.repaints[name] = repaint_times(path)
        self.phases = {name: phase_stats(times) for name, times in self.repaints.items()}
        self.intervals = {name: interval_stats(times) for name, times in self.repaints.items()}
        self.candidates = list(dict.fromkeys(name for _, name, _, _ in self.rows))
        self.figures = Figures(medians(self.rows + derived_rows(self.rows)))
        sessions_path = out / "benchmarks-sessions.txt"
        self.sessions = sessions_report.read(sessions_path) if has_data(sessions_path) else None
        release_path = out / "benchmarks-release.txt"
        self.release = (read_release(release_path) if release_path.exists()
                        else None)
        self.out = out
