#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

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
import os
import platform
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import releases_report
import savings_report
import sessions_report
from formats import prose
from goals_report import goals_section
from instructions_report import instructions_section
from judging import ReportError
from phase_report import repaints_section
from plots import plot_cost, plot_instructions, plot_repaints
from results_report import results_section
from run_data import Run, has_data, read_pairs, read_results


BENCH_DIR = Path(__file__).resolve().parent.parent


# xclock draws its text in the X server and costs 0.14 to 0.21 ms of its own CPU per tick on an
# idle machine of this kind; far more means that something else ran meanwhile and no figure of the
# run can be trusted. In microseconds per tick, the unit of the results file.
CONTAMINATION_US = 500
IDLE_XCLOCK = "0.14 to 0.21 ms"
CONTAMINATED_STATUS = 3


def contamination(rows):
    """Return the rounds in which xclock cost more than the guard allows, as the report and the
    banner name them, or "" for a clean run."""
    return "; ".join(
        "round %d: %.3f ms" % (int(rnd), float(value) / 1000)
        for rnd, name, key, value in rows
        if name == "xclock" and key == "cpu_client_default" and float(value) > CONTAMINATION_US)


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


def bench_text(name):
    """Return the text of bench/NAME for the report's end, without the comment it opens with: that
    file's licence header, which in the middle of the report would only clutter it (.reuse/dep5
    licenses the report as a whole)."""
    text = (BENCH_DIR / name).read_text(encoding="utf-8")
    if text.startswith("<!--"):
        text = text[text.index("-->\n") + len("-->\n"):].lstrip("\n")
    return text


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
    if run.release is not None and "commit" in run.release:
        lines += [f"Measured at commit `{run.release['commit']}`.", ""]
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
    lines += savings_report.savings_section(run)
    lines += releases_report.releases_section(out, run)
    text = "\n".join(lines) + "\n"
    text += bench_text("findings.md") + "\n" + bench_text("method.md")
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
