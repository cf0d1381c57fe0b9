#!/usr/bin/env python3
"""Turn a benchmark run's raw figures into DIR/benchmarks.md and its plots in DIR/images/.

The report gives medians with ranges, ratios to the floor, instructions per tick before and now,
the phase of each repaint after the wall clock's second, the goals and how far each is met, the
machine, and the findings kept in bench/findings.md. Sections whose phase did not run are left
out. It also holds the run's guard: when xclock's CPU per tick shows that something else ran
during the rounds, it says so on standard error and at the head of the report, and exits with
status 3 (a smoke run only warns).

    report.py DIR --began TEXT --seconds N --rounds N [--smoke] [--note TEXT] [--guard FILE]

Regenerating a report from a run's data files takes the header's figures: for instance
`report.py docs --began '2026-12-12 18:24 UTC' --seconds 1490 --rounds 3`.
"""

import argparse
import collections
import functools
import hashlib
import math
import os
import platform
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

import releases_report
import savings_report
import sessions_report
from judging import ReportError, nearest_rank, verdict

BENCH_DIR = Path(__file__).resolve().parent.parent

# xclock draws its text in the X server and costs 0.14 to 0.21 ms of its own CPU per tick on an
# idle machine of this kind; far more means that something else ran meanwhile and no figure of the
# run can be trusted. In microseconds per tick, the unit of the results file.
CONTAMINATION_US = 500
IDLE_XCLOCK = "0.14 to 0.21 ms"
CONTAMINATED_STATUS = 3

# The goals' targets: Velmora's wake-ups may exceed the floor's by 2 % (over 30 s a count of about
# 90 moves by one with where the window starts), memory by 5 %, start-up by 10 %.
WAKE_MARGIN = 1.02
SCALE_LIMIT = 1.3
XCLOCK_LIMIT = 2
XCLOCK_BIG_LIMIT = 1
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
MEMORY_MARGIN = 1.05
START_MARGIN = 1.1
DRIFT_LIMIT_MS = 3

# The keywords of the text a plot carries: a digest of what it was drawn from, and what drew it.
# tests/docs/benchmarks-report.sh compares both with a fresh drawing of the plot.
PLOT_INPUT = "velmora plot input"
PLOT_RENDERER = "velmora plot renderer"

# The repaint lanes' clocks and their colours in the plot, in the report's order.
REPAINT_CLOCKS = (("velmora", "#d62728"), ("floor", "#1f77b4"), ("xclock", "#2ca02c"))


def prose(paragraph, **values):
    """Return PARAGRAPH, the report's text as it reads with its line breaks, filled in with
    VALUES where it names them in braces, as the report's lines."""
    return paragraph.format(**values).split("\n")


def awk_number(value):
    """Return VALUE as awk prints a computed number: whole numbers as integers, the rest to six
    significant digits.

    The report's intermediate figures (totals, ratios, medians of an even count, the plots' data)
    have always gone through that rounding, and every report in the repository was written with
    it; rounding the same way keeps those reports reproducible from their data files.
    """
    if value == int(value):
        return str(int(value))
    return "%.6g" % value


def parse_number(text, where):
    """Return TEXT as a float, or raise an error that points at WHERE in the data."""
    try:
        value = float(text)
    except ValueError:
        value = math.nan
    if not math.isfinite(value):
        raise ReportError(f"{where}: '{text}' is not a number")
    return value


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


def contamination(rows):
    """Return the rounds in which xclock cost more than the guard allows, as the report and the
    banner name them, or "" for a clean run."""
    return "; ".join(
        "round %d: %.3f ms" % (int(rnd), float(value) / 1000)
        for rnd, name, key, value in rows
        if name == "xclock" and key == "cpu_client_default" and float(value) > CONTAMINATION_US)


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

    The extremes and an odd count's median keep the text that was measured; only the mean of an
    even count's middle pair is computed.
    """
    groups = collections.defaultdict(list)
    for _, name, key, value in rows:
        groups[name, key].append(value)
    figures = {}
    for group, values in groups.items():
        values.sort(key=float)
        n = len(values)
        if n % 2:
            middle = values[n // 2]
        else:
            middle = awk_number((float(values[n // 2 - 1]) + float(values[n // 2])) / 2)
        figures[group] = (middle, values[0], values[-1])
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


def num(value, fmt):
    """Return VALUE (text or None) in printf format FMT, or "-" when it was not measured."""
    return "-" if value is None else fmt % float(value)


def ms(value):
    """Return microseconds VALUE in milliseconds."""
    return "-" if value is None else "%.3f" % (float(value) / 1000)


def mib(value):
    """Return kB VALUE in MiB."""
    return "-" if value is None else "%.1f" % (float(value) / 1024)


def millions(value):
    """Return VALUE in millions, with the unit."""
    return "-" if value is None else "%.2f M" % (float(value) / 1e6)


def quotient(a, b):
    """Return A / B to two decimals, or "-" when either is missing or B is zero."""
    if a is None or b is None or float(b) == 0:
        return "-"
    return "%.2f" % (float(a) / float(b))


def percent_over(a, b):
    """Return how far A is above B, in per cent with its sign."""
    if a is None or b is None or float(b) == 0:
        return "-"
    return "%+.1f %%" % ((float(a) / float(b) - 1) * 100)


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
    return ["%.2f" % v for v in (nearest_rank(values, 50), nearest_rank(values, 99), max(values))]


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


def gnuplot(script, tmp):
    """Run gnuplot on SCRIPT, which reads its data from files in TMP, and stamp the plot with
    what it was drawn from and by; a plot it cannot draw stops the report, as a report without its
    plot would be silently incomplete. gnuplot has said why on standard error."""
    output = Path(re.search(r'set output "(.*)"', script).group(1))
    try:
        done = subprocess.run(["gnuplot"], input=script, text=True, check=False)
    except OSError as error:
        raise ReportError(f"cannot run gnuplot: {error}") from None
    if done.returncode != 0:
        raise ReportError(f"gnuplot could not draw {output} (status {done.returncode})")
    add_png_text(output, {PLOT_INPUT: plot_input(script, output, tmp), PLOT_RENDERER: renderer()})


def plot_input(script, output, tmp):
    """Return a digest of what a plot shows: its gnuplot script, with the directories of this
    run written alike, and the data files the script reads. Another release's gnuplot, cairo or
    font draws the same input into other pixels, so this is what a plot is checked by there."""
    digest = hashlib.sha256(
        script.replace(str(tmp), "TMP").replace(str(output.parent), "IMAGES").encode("utf-8"))
    for path in sorted(tmp.iterdir()):
        if f'"{path}"' in script or f"'{path}'" in script:
            digest.update(b"\0" + path.name.encode("utf-8") + b"\0" + path.read_bytes())
    return digest.hexdigest()


@functools.cache
def renderer():
    """Return what decides a plot's pixels beside its input: gnuplot's version and the release
    whose cairo, pango and Liberation Sans it draws with."""
    try:
        version = subprocess.run(["gnuplot", "--version"], capture_output=True, text=True,
                                 check=False).stdout.strip()
    except OSError:
        version = "gnuplot ?"
    return f"{version} on {platform.freedesktop_os_release()['PRETTY_NAME']}"


def add_png_text(path, texts):
    """Write TEXTS, keyword to text, into the PNG at PATH as tEXt chunks after its header, where
    image tools read them as properties; the pixels stay as they are."""
    data = path.read_bytes()
    header_end = 8 + 8 + 13 + 4  # the signature, then IHDR's length, type, fields and CRC
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ReportError(f"{path} is not a PNG")
    chunks = b""
    for keyword, text in texts.items():
        body = b"tEXt" + keyword.encode("latin-1") + b"\0" + text.encode("latin-1", "replace")
        chunks += struct.pack(">I", len(body) - 4) + body + struct.pack(">I", zlib.crc32(body))
    path.write_bytes(data[:header_end] + chunks + data[header_end:])


def plot_cost(figures, candidates, images, tmp):
    """Draw CPU per tick, split into the client and its X server at both sizes, and wake-ups."""
    data = tmp / "plot.dat"
    lines = []
    for name in candidates:
        cpu = [awk_number(float(figures.get(name, key) or 0) / 1000)
               for key in ("cpu_client_default", "cpu_server_default", "cpu_client_max",
                           "cpu_server_max")]
        counts = [figures.get(name, key) or ""
                  for key in ("wakeups_default", "wakeups_max", "polls_default")]
        lines.append(" ".join([name] + cpu + counts) + "\n")
    data.write_text("".join(lines), encoding="utf-8")
    gnuplot(f"""set terminal pngcairo size 1400,500 font "Liberation Sans,11"
set output "{images}/benchmarks-cost.png"
set multiplot layout 1,2
set style fill solid 0.85 border -1
set boxwidth 0.9
set grid ytics
set key top left
set xrange [-1:3 * {len(candidates)} - 1]
set yrange [0:*]
set title "CPU per tick, ms: default size (red), maximised 3840 x 2160 (blue)"
plot "{data}" using (3 * $0):($2 + $3) with boxes lc rgb "#ff9896" title "X server, default", \\
     '' using (3 * $0):2 with boxes lc rgb "#d62728" title "client, default", \\
     '' using (3 * $0 + 1):($4 + $5) with boxes lc rgb "#aec7e8" title "X server, maximised", \\
     '' using (3 * $0 + 1):4 with boxes lc rgb "#1f77b4" title "client, maximised", \\
     '' using (3 * $0 + 0.5):(NaN):xtic(1) notitle
set style data histograms
set style histogram clustered gap 1
set xrange [*:*]
set key top right
set offsets graph 0, graph 0, graph 0.3, 0
set title "Wake-ups per second (1 is the floor of a once-a-second clock)"
set yrange [0:*]
plot "{data}" using 6:xtic(1) title "context switches, default size" lc rgb "#2ca02c", \\
     '' using 7 title "context switches, maximised" lc rgb "#17becf", \\
     '' using 8 title "poll returns (strace), default size" lc rgb "#98df8a", \\
     1 with lines dashtype 2 lc rgb "black" title "1 per second"
unset multiplot
""", tmp)


def plot_repaints(repaints, images, tmp):
    """Draw each repaint's phase after the second against the time since the first."""
    plots = []
    for name, colour in REPAINT_CLOCKS:
        if name not in repaints:
            continue
        times = repaints[name]
        t0 = float(times[0][0])
        data = tmp / f"phase-{name}.dat"
        data.write_text("".join(
            f"{awk_number((float(s) - t0) + float(p) / 1000)} {p}\n" for s, p in times),
            encoding="utf-8")
        plots.append(f'"{data}" using 1:2 title "{name}" pt 7 ps 0.5 lc rgb "{colour}"')
    gnuplot(f"""set terminal pngcairo size 1200,450 font "Liberation Sans,11"
set output "{images}/benchmarks-repaints.png"
set title "When each repaint reaches the X server: ms after the wall clock's second"
set xlabel "seconds since the first repaint"
set ylabel "ms after the second"
set logscale y
set yrange [0.1:1000]
set grid ytics
set key outside right
plot {",".join(plots)}
""", tmp)


def plot_instructions(now, before, images, tmp):
    """Draw instructions per tick, before and now, of Velmora and the floor at both sizes."""
    data = tmp / "instructions.dat"

    def millions_or_nan(pairs, name, size):
        value = per_tick(pairs, name, size)
        return "NaN" if value is None else awk_number(float(value) / 1e6)

    data.write_text("".join(
        f"{name}-{size} {millions_or_nan(before, name, size)} {millions_or_nan(now, name, size)}\n"
        for name in ("velmora", "floor") for size in ("default", "max")), encoding="utf-8")
    if before is not None:
        bars = (f"'{data}' using 2:xtic(1) title 'before' lc rgb '#c7c7c7', "
                "'' using 3 title 'this run' lc rgb '#d62728'")
    else:
        bars = f"'{data}' using 3:xtic(1) title 'this run' lc rgb '#d62728'"
    gnuplot(f"""set terminal pngcairo size 800,400 font "Liberation Sans,11"
set output "{images}/benchmarks-instructions.png"
set title "Instructions per tick, millions (callgrind, all threads)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set grid ytics
set yrange [0:*]
set key top left
plot {bars}
""", tmp)


def package_version(package):
    """Return an installed Debian package's version, or None when dpkg does not know it."""
    try:
        done = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                              capture_output=True, text=True, check=False)
    except OSError:
        return None
    return done.stdout if done.returncode == 0 else None


def machine():
    """Return the Machine section's lines: what ran the benchmarks, and how busy it was."""
    model = ""
    with open("/proc/cpuinfo", encoding="utf-8") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = (line.rstrip("\n").split(": ") + [""])[1]
                break
    memory = ""
    with open("/proc/meminfo", encoding="utf-8") as meminfo:
        for line in meminfo:
            if "MemTotal" in line:
                memory = "%.0f GiB" % (float(line.split()[1]) / 1048576)
    cores = len(os.sched_getaffinity(0))
    # Each tool's version is that of the first of its packages installed: Debian 13 renamed Qt's
    # core library for 64-bit time.
    tools = ", ".join(
        f"{label} {next(filter(None, map(package_version, packages)), '?')}"
        for label, packages in (("Qt", ("libqt6core6t64", "libqt6core6")), ("Xvfb", ("xvfb",)),
                                ("openbox", ("openbox",)), ("x11-apps", ("x11-apps",)),
                                ("valgrind", ("valgrind",))))
    if shutil.which("gnome-clocks"):
        tools += f", gnome-clocks {package_version('gnome-clocks') or ''}"
    system = platform.freedesktop_os_release()["PRETTY_NAME"]
    load = " ".join(Path("/proc/loadavg").read_text(encoding="utf-8").split(" ")[:3])
    return [
        f"- {model}, {cores} cores, {memory}, Linux {os.uname().release}",
        f"- {system}; {tools}",
        f"- load average when the run ended (1, 5, 15 min): {load}",
    ]


RESULTS_INTRO = """\
Each candidate alone on its desktop; `xclock-big` is `xclock -digital -update 1 -render -face
'Liberation Sans:pixelsize=768' -strftime '%H:%M:%S'`, text of Velmora's maximised size drawn by
the X server."""

LIMIT_INTRO = """\
`limit` is the toolkit's limit (`bench/limit`): a white window of the clock's client size whose
8 x 8 child turns red and back each second on a precise timer, and nothing else; `limit-digit` is
the same with a 100 x 100 child that blends one of two red digits drawn once, the least that
flushing a changed digit of the clock's default size costs."""


LABEL_INTRO = """\
`velmora-changed` and `velmora-plain` are Velmora with its label's savings set aside
(`bench/label`): without drawing from glyph images, QLabel drawing the changed characters; and
with neither, QLabel repainting the whole label at each new caption."""


def results_section(figures, candidates):
    """Return the table of every figure per candidate, with Velmora over the floor, and over the
    toolkit's two limits where the run measured them (the digit limit is what the X server's
    copy of a changed digit costs at least)."""
    over = ["floor"] + [name for name in ("limit", "limit-digit") if name in candidates]
    rows = (
        ("exec to window mapped, ms", "mapped_ms", "%.1f"),
        ("exec to first paint of the time, ms", "painted_ms", "%.1f"),
        ("VmRSS after 10 s, MiB", "rss_kb", "mib"),
        ("Pss after 10 s, MiB", "pss_kb", "mib"),
        ("wake-ups/s, default size", "wakeups_default", "%.2f"),
        ("wake-ups/s, maximised", "wakeups_max", "%.2f"),
        ("poll returns/s under strace", "polls_default", "%.2f"),
        ("CPU per tick, client, default size, ms", "cpu_client_default", "ms"),
        ("CPU per tick, X server, default size, ms", "cpu_server_default", "ms"),
        ("CPU per tick, both, default size, ms", "cpu_total_default", "ms"),
        ("CPU per tick, client, maximised, ms", "cpu_client_max", "ms"),
        ("CPU per tick, X server, maximised, ms", "cpu_server_max", "ms"),
        ("CPU per tick, both, maximised, ms", "cpu_total_max", "ms"),
        ("maximised / default, both", "scale", "%.2f"),
        ("maximised client width, px", "max_width", "%.0f"),
    )
    intro = prose(RESULTS_INTRO) + (prose(LIMIT_INTRO) if "limit" in candidates else [])
    intro += prose(LABEL_INTRO) if savings_report.WITHOUT_EITHER in candidates else []
    lines = ["## Results", ""] + intro + [
        "",
        "| figure |" + "".join(f" {name} |" for name in candidates)
        + "".join(f" velmora / {other} |" for other in over),
        "|---|" + "---|" * (len(candidates) + len(over)),
    ]
    for label, key, conv in rows:
        cells = "".join(f" {figures.cell(name, key, conv)} |" for name in candidates)
        ratios = "".join(f" {figures.ratio(key, other)} |" for other in over)
        lines.append(f"| {label} |{cells}{ratios}")
    lines += ["", "![CPU per tick and wake-ups per candidate](images/benchmarks-cost.png)", ""]
    return lines


INSTRUCTIONS_INTRO = """\
Counted by callgrind over {ticks} ticks at each size, all threads of the client; they do not depend
on the machine's load. A full run shows the same times in every run (libfaketime, spans from
10:09:05 and 10:10:05); in this one Velmora's spans began at
{velmora_default} at the default size and {velmora_max} maximised, the floor's at {floor_default} and {floor_max}."""


def instructions_section(now, before, before_note):
    """Return the table of instructions per tick, before and now, at both sizes."""

    def first(name, key):
        """The values of NAME's KEY, one a line, as the report has always listed them."""
        return "\n".join(v for n, k, v in now if n == name and k == key)

    ticks = next((v for _, k, v in now if k == "ticks_default"), "")
    lines = ["## Instructions per tick", ""] + prose(
        INSTRUCTIONS_INTRO, ticks=ticks,
        velmora_default=first("velmora", "shown_default"), velmora_max=first("velmora", "shown_max"),
        floor_default=first("floor", "shown_default"), floor_max=first("floor", "shown_max"))
    if before_note:
        lines.append(f'"Before" is {before_note}.')
    # Velmora without its label's savings and the toolkit's limits, where the run counted them.
    limits = [name for name in ("velmora-changed", "velmora-plain", "limit", "limit-digit")
              if any(n == name for n, _, _ in now)]
    lines += [
        "",
        "| size | Velmora before | Velmora now | floor before | floor now | Velmora / floor now |"
        + "".join(f" {name} now |" for name in limits)
        + (" Velmora / limit now |" if "limit" in limits else ""),
        "|---|---|---|---|---|---|" + "---|" * (len(limits) + ("limit" in limits)),
    ]
    for size in ("default", "max"):
        label = "default size"
        if size == "max":
            width = [v for n, k, v in now if n == "velmora" and k == "max_width"]
            height = [v for n, k, v in now if n == "velmora" and k == "max_height"]
            label = f"maximised, {(width or [''])[-1]} x {(height or [''])[-1]}"
        vb, vn = per_tick(before, "velmora", size), per_tick(now, "velmora", size)
        fb, fn = per_tick(before, "floor", size), per_tick(now, "floor", size)
        cells = "".join(f" {millions(per_tick(now, name, size))} |" for name in limits)
        if "limit" in limits:
            cells += f" {quotient(vn, per_tick(now, 'limit', size))} |"
        lines.append(f"| {label} | {millions(vb)} | {millions(vn)} | {millions(fb)} |"
                     f" {millions(fn)} | {quotient(vn, fn)} |{cells}")
    scale = quotient(per_tick(now, "velmora", "max"), per_tick(now, "velmora", "default"))
    if before is not None:
        before_scale = quotient(per_tick(before, "velmora", "max"),
                                per_tick(before, "velmora", "default"))
        scale += f" in instructions (before: {before_scale})"
    else:
        scale += " in instructions"
    lines += [
        "",
        f"Velmora maximised / default size: {scale}.",
        "",
        "![Instructions per tick, before and now](images/benchmarks-instructions.png)",
        "",
    ]
    return lines


REPAINTS_INTRO = """\
Each clock alone on its desktop at its default size: the wall-clock time (CLOCK_REALTIME) at
which each repaint reached the X server (its first DAMAGE event), as ms after the whole second.
The floor's timer keeps whatever phase it started with, by design; Velmora aims at each second."""


def repaints_section(phases, intervals):
    """Return the table of when each clock's new second reaches the X server."""
    lines = ["## When the new second appears", ""] + prose(REPAINTS_INTRO) + [
        "",
        "| clock | repaints | phase, median, ms | p99, ms | worst, ms | mean interval, ms |"
        " drift over the run, ms | intervals outside 500-1500 ms |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for name, _ in REPAINT_CLOCKS:
        if name in phases:
            count, mean, drift, _, odd = intervals[name]
            median, p99, worst = phases[name]
            lines.append(f"| {name} | {count} | {median} | {p99} | {worst} | {mean} | {drift} |"
                         f" {odd} |")
    lines += ["", "![Phase of each repaint after the second](images/benchmarks-repaints.png)", ""]
    return lines


GOALS_INTRO = """\
Each goal is a ratio between figures of the same round (median over the rounds, range in
brackets), or Velmora against the floor measured the same way."""


def goals_section(figures, velmora_intervals):
    """Return the table of the goals, each with Velmora's figure, its target and the verdict."""
    velmora = functools.partial(figures.get, "velmora")
    floor = functools.partial(figures.get, "floor")
    goal = functools.partial(figures.get, "goal")

    def ratio(key, fmt):
        """A goal's ratio between figures of the same round: the median and the range."""
        return f"{num(goal(key), fmt)} x ({figures.span('goal', key, fmt)})"

    def near_floor(key, margin):
        """The verdict on a goal that Velmora's KEY stay within MARGIN times the floor's."""
        if floor(key) is None:
            return verdict(None, None)
        return verdict(velmora(key), margin * float(floor(key)))

    def above_floor(key, shown):
        """Velmora's KEY as SHOWN, and how far above the floor's it is."""
        return f"{shown(velmora(key))}, {percent_over(velmora(key), floor(key))} of the floor"

    def in_ms(value):
        return f"{num(value, '%.1f')} ms"

    def in_mib(value):
        return f"{mib(value)} MiB"

    memory_target = "<= floor + %.0f %%" % ((MEMORY_MARGIN - 1) * 100)
    start_target = "<= floor + %.0f %%" % ((START_MARGIN - 1) * 100)
    drift, seconds = (velmora_intervals or [None] * 5)[2:4]
    rows = []
    for size, label in (("default", "default size"), ("max", "maximised")):
        wake = f"wakeups_{size}"
        rows.append((
            f"wake-ups, {label}, against the floor",
            f"{num(velmora(wake), '%.2f')}/s, floor {num(floor(wake), '%.2f')}/s:"
            f" {ratio(f'wake_{size}', '%.3f')}",
            f"not above the floor's (<= {WAKE_MARGIN:g} x)",
            verdict(goal(f"wake_{size}"), WAKE_MARGIN)))
    rows += [
        ("CPU per tick, client + server, maximised / default size",
         f"{num(goal('scale'), '%.2f')} ({figures.span('goal', 'scale', '%.2f')});"
         f" floor {num(floor('scale'), '%.2f')}",
         f"<= {SCALE_LIMIT:g}", verdict(goal("scale"), SCALE_LIMIT)),
        ("CPU per tick, client + server, default size, against xclock",
         f"{ms(velmora('cpu_total_default'))} ms,"
         f" xclock {ms(figures.get('xclock', 'cpu_total_default'))} ms:"
         f" {ratio('xclock_default', '%.2f')}",
         f"<= {XCLOCK_LIMIT:g} x xclock's", verdict(goal("xclock_default"), XCLOCK_LIMIT)),
        ("CPU per tick, client + server, maximised, against xclock-big",
         f"{ms(velmora('cpu_total_max'))} ms,"
         f" xclock-big {ms(figures.get('xclock-big', 'cpu_total_max'))} ms:"
         f" {ratio('big_max', '%.2f')}",
         f"<= xclock-big's (<= {XCLOCK_BIG_LIMIT:g} x)",
         verdict(goal("big_max"), XCLOCK_BIG_LIMIT)),
        ("Pss", above_floor("pss_kb", in_mib), memory_target,
         near_floor("pss_kb", MEMORY_MARGIN)),
        ("VmRSS", above_floor("rss_kb", in_mib), memory_target,
         near_floor("rss_kb", MEMORY_MARGIN)),
        ("exec to window mapped", above_floor("mapped_ms", in_ms), start_target,
         near_floor("mapped_ms", START_MARGIN)),
        ("exec to first paint of the time", above_floor("painted_ms", in_ms), start_target,
         near_floor("painted_ms", START_MARGIN)),
        ("ticks, drift against the wall clock",
         f"{num(drift, '%.2f')} ms over {num(seconds, '%.0f')} s",
         f"none (within {DRIFT_LIMIT_MS:g} ms)",
         verdict(None if drift is None else abs(float(drift)), DRIFT_LIMIT_MS)),
    ]
    rows += limit_goal_rows(figures)
    lines = ["## Goals", ""] + prose(GOALS_INTRO) + [
        "",
        "| goal | Velmora | target | |",
        "|---|---|---|---|",
    ]
    lines += [f"| {label} | {value} | {target} | {judged} |"
              for label, value, target, judged in rows]
    lines.append("")
    return lines


def limit_goal_rows(figures):
    """Return the goals against the toolkit's limits, at both sizes, where the run measured them:
    each as (goal, Velmora's figures and the ratio, target, verdict)."""
    goal = functools.partial(figures.get, "goal")
    rows = []
    for size, label in (("default", "default size"), ("max", "maximised")):
        for key, words, other, stem, fmt, limit in LIMIT_GOALS:
            figure = f"{stem}_{size}"
            ratio = goal(f"{key}_{size}")
            if ratio is None:
                continue
            show = ms if fmt == "ms" else (lambda v, f=fmt: num(v, f))
            unit = " ms" if fmt == "ms" else "/s"
            rows.append((
                f"{words}, {label}",
                f"{show(figures.get('velmora', figure))}{unit},"
                f" {other} {show(figures.get(other, figure))}{unit}:"
                f" {num(ratio, '%.2f')} x ({figures.span('goal', f'{key}_{size}', '%.2f')})",
                f"<= {limit:g} x", verdict(ratio, limit)))
    return rows


# The header's lines: tests/docs/benchmarks-report.sh reads when the run began, how long it took
# and its rounds back from them, and takes what follows its last line up to the Machine section as
# the run's note.
HEADER = """\
What Velmora costs while it runs, beside the floor (the least Qt 6 Widgets clock that draws the
same picture) and the clocks a user could run instead. Written by `bench/run.sh` on {began}, in
{minutes} min {seconds} s, {rounds} round(s). Figures are medians over the rounds with the range (min-max)
in brackets; the last columns are Velmora divided by the floor and, where the run measured it, by
the toolkit's limit. These are benchmarks, not tests: no
figure fails a build."""

CONTAMINATED_BANNER = """\
> **CONTAMINATED RUN.** xclock's CPU per tick at the default size exceeded {limit} ms
> ({rounds}); alone on this kind of machine it costs {idle}. Something else
> ran during the measurements: no figure below can be trusted."""

SMOKE_NOTE = """\
**Smoke run**: a few seconds per phase, only to show that the harness works; the figures mean nothing."""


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
        self.release = (releases_report.read_release(release_path) if release_path.exists()
                        else None)
        self.out = out


# The programs whose figures the releases' section compares, as it names them.
RELEASE_PROGRAMS = (("velmora", "Velmora"), ("floor", "the floor"), ("limit", "the limit"),
                    ("limit-digit", "the digit limit"), ("xclock", "xclock"))


def release_rows(runs):
    """Return the figures that the releases' section compares, each with its value per run."""
    def each(value):
        return [value(run) for run in runs]

    def rounds(name, key, fmt="%.0f"):
        return each(lambda run: (None if run.figures.get(name, key) is None
                                 else num(run.figures.get(name, key), fmt)))

    rows = []
    for size, label in (("default", "default size"), ("max", "maximised")):
        for name, words in RELEASE_PROGRAMS:
            for side in ("client", "server"):
                rows.append((f"X11 alone, {label}: {words}'s {side}, µs per tick",
                             rounds(name, f"cpu_{side}_{size}")))
        rows.append((f"X11 alone, {label}: Velmora's wake-ups/s",
                     rounds("velmora", f"wakeups_{size}", "%.2f")))
        for key, words in (("limit_client", "Velmora's client / the limit's"),
                           ("floor_client", "Velmora's client / the floor's"),
                           ("digit_server", "Velmora's server / the digit limit's")):
            rows.append((f"X11 alone, {label}: {words}", rounds("goal", f"{key}_{size}", "%.2f")))
    rows += [
        ("Velmora's Pss, KiB", rounds("velmora", "pss_kb")),
        ("Velmora's exec to first paint, ms", rounds("velmora", "painted_ms")),
    ]
    for name, words in RELEASE_PROGRAMS[:4]:
        for size in ("default", "max"):
            rows.append((f"instructions per tick, {words}, {size} size",
                         each(lambda run, n=name, s=size: per_tick(run.now, n, s))))
    for name, _ in REPAINT_CLOCKS:
        rows.append((f"{name}'s new second after the wall clock's, median, ms",
                     each(lambda run, n=name: run.phases.get(n, [None])[0])))
    for lane, title in sessions_report.LANES:
        def lane_figure(key, name, other=None, lane=lane):
            def value(run):
                if run.sessions is None:
                    return None
                number = (sessions_report.figure(run.sessions, lane, name, key) if other is None
                          else sessions_report.over(run.sessions, lane, name, key, other))
                return None if number is None else "%.2f" % number if other else "%.0f" % number
            return each(value)
        rows += [
            (f"{title}: Velmora's client, µs/s", lane_figure("cpu_client", "velmora")),
            (f"{title}: the limit's client, µs/s", lane_figure("cpu_client", "limit")),
            (f"{title}: Velmora's server, µs/s", lane_figure("cpu_server", "velmora")),
            (f"{title}: Velmora's client / the limit's",
             lane_figure("cpu_client", "velmora", "limit")),
            (f"{title}: Velmora's server / the digit limit's",
             lane_figure("cpu_server", "velmora", "limit-digit")),
        ]
    return rows


def release_goals(runs):
    """Return the goals that the releases' section judges, each with its ratio per run."""
    goals = []
    for size, label in (("default", "default size"), ("max", "maximised")):
        for key, words, _, _, _, limit in LIMIT_GOALS:
            goals.append((f"X11 alone, {label}: {words}", limit,
                          [run.figures.get("goal", f"{key}_{size}") for run in runs]))
    goals.append(("X11 alone: maximised / default size", SCALE_LIMIT,
                  [run.figures.get("goal", "scale") for run in runs]))
    for lane, title in sessions_report.LANES:
        for key, words, other, figure, _, limit in LIMIT_GOALS:
            # The client against the floor is a goal on X11 only: on Wayland the limit itself
            # is above it.
            if key == "floor_client" and not lane.startswith("x11"):
                continue
            goals.append((f"{title}: {words}", limit, [
                None if run.sessions is None
                else sessions_report.over(run.sessions, lane, "velmora", figure, other)
                for run in runs]))
    return goals


def savings_section(run):
    """Return the section that weighs the label's savings, where the run measured them: alone on
    X11 at both sizes, and in each session side by side."""
    names = (savings_report.AS_IT_IS, savings_report.WITHOUT_GLYPH_IMAGES,
             savings_report.WITHOUT_EITHER)
    settings = [(f"X11 alone, {label}", {name: run.figures.get(name, f"cpu_total_{size}")
                                         for name in names})
                for size, label in (("default", "default size"), ("max", "maximised"))]
    if run.sessions is not None:
        settings += [(f"{title}, side by side", {name: sessions_report.total(run.sessions, lane, name)
                                                 for name in names})
                     for lane, title in sessions_report.LANES]
    return savings_report.section(settings)


def releases_section(out, run):
    """Return the section that sets this run beside the runs on other releases kept in
    OUT/releases/, earliest release first, or nothing where there are none."""
    others = [Run(path.parent) for path in sorted(out.glob("releases/*/benchmarks-release.txt"))]
    if not others:
        return []
    if run.release is None:
        # A run from before runs recorded where they ran: it cannot be set beside them.
        return ["## The releases side by side", "",
                "This run does not say which release and Qt it ran on (it predates"
                " `benchmarks-release.txt`), so the runs in `releases/` ("
                + ", ".join(f"{r.release['system']}, Qt {r.release['qt']}" for r in others)
                + ") are not set beside it here. Their own reports: "
                + ", ".join(f"[{path}]({path})" for path in (
                    r.out.relative_to(out) / "benchmarks.md" for r in others))
                + ".", ""]
    runs = [run] + others
    return releases_report.section([r.release for r in runs], release_rows(runs),
                                   release_goals(runs))


def write_report(out, began, seconds, rounds, smoke, note, contaminated):
    """Write OUT/benchmarks.md and the plots of the sections that have data."""
    run = Run(out)
    # The same count of an earlier build, whose first comment says which build it was.
    before_path = BENCH_DIR / "instructions-before.txt"
    before, before_note = None, ""
    if has_data(before_path):
        before = read_pairs(before_path)
        comments = [line[2:] for line in before_path.read_text(encoding="utf-8").splitlines()
                    if line.startswith("# ")]
        before_note = comments[0] if comments else ""
    images = out / "images"
    images.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="velmora-report.") as tmp:
        if run.candidates:
            plot_cost(run.figures, run.candidates, images, Path(tmp))
        if run.repaints:
            plot_repaints(run.repaints, images, Path(tmp))
        if run.now is not None:
            plot_instructions(run.now, before, images, Path(tmp))

    lines = ["# Benchmarks", ""]
    if contaminated:
        lines += prose(CONTAMINATED_BANNER, limit=f"{CONTAMINATION_US / 1000:g}",
                       rounds=contaminated, idle=IDLE_XCLOCK) + [""]
    if smoke:
        lines += prose(SMOKE_NOTE) + [""]
    lines += prose(HEADER, began=began, minutes=seconds // 60, seconds=seconds % 60,
                   rounds=rounds)
    if note:
        lines += ["", note]
    lines += ["", "## Machine", ""] + machine() + [""]
    if run.candidates:
        lines += results_section(run.figures, run.candidates)
    if run.now is not None:
        lines += instructions_section(run.now, before, before_note)
    if run.repaints:
        lines += repaints_section(run.phases, run.intervals)
    lines += goals_section(run.figures, run.intervals.get("velmora"))
    if run.sessions is not None:
        lines += sessions_report.table(run.sessions) + sessions_report.goals(run.sessions) + [""]
    lines += savings_section(run)
    lines += releases_section(out, run)
    text = "\n".join(lines) + "\n"
    text += (BENCH_DIR / "findings.md").read_text(encoding="utf-8") + "\n"
    text += (BENCH_DIR / "method.md").read_text(encoding="utf-8")
    (out / "benchmarks.md").write_text(text, encoding="utf-8")


def main():
    """Judge the run, write its report and return the exit status."""
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out", type=Path, help="the run's directory: its data files, the report")
    parser.add_argument("--began", required=True, help="when the run began, as the header says")
    parser.add_argument("--seconds", type=int, required=True, help="how long the run took")
    parser.add_argument("--rounds", type=int, required=True, help="the rounds measured")
    parser.add_argument("--smoke", action="store_true", help="a smoke run: the guard only warns")
    parser.add_argument("--note", default="", help="a line for the report, e.g. what else ran")
    parser.add_argument("--guard", type=Path,
                        help="the rounds this run measured, which the guard judges"
                             " (OUT/benchmarks-results.txt by default)")
    args = parser.parse_args()
    if args.seconds < 0 or args.rounds < 1:
        parser.error("--seconds must be at least 0 and --rounds at least 1")
    try:
        judged = read_results(args.guard or args.out / "benchmarks-results.txt")
        contaminated = contamination(judged)
        if contaminated:
            limit = f"{CONTAMINATION_US / 1000:g} ms"
            print("*" * 77, file=sys.stderr)
            print(f"CONTAMINATED RUN: xclock's CPU per tick at the default size exceeded {limit}",
                  file=sys.stderr)
            print(f"({contaminated}). Something else ran on the machine; do not trust these"
                  " figures.", file=sys.stderr)
            print("*" * 77, file=sys.stderr)
        write_report(args.out, args.began, args.seconds, args.rounds, args.smoke, args.note,
                     contaminated)
    except (ReportError, OSError) as error:
        print(f"{sys.argv[0]}: {error}", file=sys.stderr)
        return 1
    return CONTAMINATED_STATUS if contaminated and not args.smoke else 0


if __name__ == "__main__":
    sys.exit(main())
