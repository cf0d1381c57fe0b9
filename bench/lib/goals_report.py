# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The benchmark report's goals on X11: each with Velmora's figure, its target and the verdict."""

import functools

from formats import mib, ms, num, percent_over, prose
from judging import verdict
from run_data import LIMIT_GOALS


# The goals' targets: Velmora's wake-ups may exceed the floor's by 2 % (over 30 s a count of about
# 90 moves by one with where the window starts), memory by 5 %, start-up by 10 %.
WAKE_MARGIN = 1.02
SCALE_LIMIT = 1.3
XCLOCK_LIMIT = 2
XCLOCK_BIG_LIMIT = 1
MEMORY_MARGIN = 1.05
START_MARGIN = 1.1
DRIFT_LIMIT_MS = 3
GOALS_INTRO = """\
Each goal is a ratio between figures of the same round (median over the rounds, range in
brackets), or Velmora against the floor measured the same way."""


def goals_section(figures, velmora_intervals):
    """Return the table of the goals, each with Velmora's figure, its target and the verdict."""
    rows = (cost_goal_rows(figures) + floor_goal_rows(figures)
            + [drift_goal_row(velmora_intervals)] + limit_goal_rows(figures))
    lines = ["## Goals", ""] + prose(GOALS_INTRO) + [
        "",
        "| goal | Velmora | target | |",
        "|---|---|---|---|",
    ]
    lines += [f"| {label} | {value} | {target} | {judged} |"
              for label, value, target, judged in rows]
    lines.append("")
    return lines


def goal_ratio(figures, key, fmt):
    """A goal's ratio between figures of the same round: the median and the range."""
    return f"{num(figures.get('goal', key), fmt)} x ({figures.span('goal', key, fmt)})"


def cost_goal_rows(figures):
    """Return the goals on wake-ups against the floor and on CPU per tick: maximised against the
    default size, and against xclock's at each size."""
    velmora = functools.partial(figures.get, "velmora")
    floor = functools.partial(figures.get, "floor")
    goal = functools.partial(figures.get, "goal")
    rows = []
    for size, label in (("default", "default size"), ("max", "maximised")):
        wake = f"wakeups_{size}"
        rows.append((
            f"wake-ups, {label}, against the floor",
            f"{num(velmora(wake), '%.2f')}/s, floor {num(floor(wake), '%.2f')}/s:"
            f" {goal_ratio(figures, f'wake_{size}', '%.3f')}",
            f"not above the floor's (<= {WAKE_MARGIN:g} x)",
            verdict(goal(f"wake_{size}"), WAKE_MARGIN)))
    return rows + [
        ("CPU per tick, client + server, maximised / default size",
         f"{num(goal('scale'), '%.2f')} ({figures.span('goal', 'scale', '%.2f')});"
         f" floor {num(floor('scale'), '%.2f')}",
         f"<= {SCALE_LIMIT:g}", verdict(goal("scale"), SCALE_LIMIT)),
        ("CPU per tick, client + server, default size, against xclock",
         f"{ms(velmora('cpu_total_default'))} ms,"
         f" xclock {ms(figures.get('xclock', 'cpu_total_default'))} ms:"
         f" {goal_ratio(figures, 'xclock_default', '%.2f')}",
         f"<= {XCLOCK_LIMIT:g} x xclock's", verdict(goal("xclock_default"), XCLOCK_LIMIT)),
        ("CPU per tick, client + server, maximised, against xclock-big",
         f"{ms(velmora('cpu_total_max'))} ms,"
         f" xclock-big {ms(figures.get('xclock-big', 'cpu_total_max'))} ms:"
         f" {goal_ratio(figures, 'big_max', '%.2f')}",
         f"<= xclock-big's (<= {XCLOCK_BIG_LIMIT:g} x)",
         verdict(goal("big_max"), XCLOCK_BIG_LIMIT)),
    ]


def floor_goal_rows(figures):
    """Return the goals that Velmora's memory and start-up stay near the floor's."""
    velmora = functools.partial(figures.get, "velmora")
    floor = functools.partial(figures.get, "floor")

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
    return [
        ("Pss", above_floor("pss_kb", in_mib), memory_target,
         near_floor("pss_kb", MEMORY_MARGIN)),
        ("VmRSS", above_floor("rss_kb", in_mib), memory_target,
         near_floor("rss_kb", MEMORY_MARGIN)),
        ("exec to window mapped", above_floor("mapped_ms", in_ms), start_target,
         near_floor("mapped_ms", START_MARGIN)),
        ("exec to first paint of the time", above_floor("painted_ms", in_ms), start_target,
         near_floor("painted_ms", START_MARGIN)),
    ]


def drift_goal_row(velmora_intervals):
    """Return the goal that Velmora's ticks keep to the wall clock over the repaints' run."""
    drift, seconds = (velmora_intervals or [None] * 5)[2:4]
    return ("ticks, drift against the wall clock",
            f"{num(drift, '%.2f')} ms over {num(seconds, '%.0f')} s",
            f"none (within {DRIFT_LIMIT_MS:g} ms)",
            verdict(None if drift is None else abs(float(drift)), DRIFT_LIMIT_MS))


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
