# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The benchmark report's phase: when each clock's new second reaches the X server."""

from formats import prose
from run_data import REPAINT_CLOCKS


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
