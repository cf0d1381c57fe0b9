# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The benchmark report's plots, drawn by gnuplot into the report's images/ and stamped with a
digest of what each was drawn from and what drew it."""

import functools
import hashlib
import platform
import re
import subprocess
from pathlib import Path

from formats import awk_number
from judging import ReportError
from run_data import REPAINT_CLOCKS, per_tick


# The keywords of the text a plot carries: a digest of what it was drawn from, and what drew it.
# tests/docs/benchmarks-report.sh compares both with a fresh drawing of the plot.
PLOT_INPUT = "velmora plot input"
PLOT_RENDERER = "velmora plot renderer"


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
    """Write TEXTS, keyword to text, into the PNG at PATH as text chunks, where image tools read
    them as properties (`identify -format "%[KEYWORD]"`); ImageMagick writes the file anew with the
    same pixels. Without the exclusion it would stamp the file with the times it was written."""
    settings = [arg for keyword, text in texts.items() for arg in ("-set", keyword, text)]
    try:
        done = subprocess.run(["convert", str(path), "-define", "png:exclude-chunks=date,time",
                               *settings, str(path)], check=False)
    except OSError as error:
        raise ReportError(f"cannot run ImageMagick's convert: {error}") from None
    if done.returncode != 0:
        raise ReportError(f"convert could not stamp {path} (status {done.returncode})")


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
