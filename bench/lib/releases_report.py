# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The releases side by side: the same figures of full runs on two Debian releases (two Qt
versions), as Markdown lines for the main report.

A run on another release keeps its data and its own report in a folder of the main run's
(bench/run.sh --out docs/releases/debian-13), with benchmarks-release.txt saying where it ran. Each
figure is given for both, with the later release's over the earlier's, and whether that moved by
more than the runs' own noise. Only the standard library, so that it can be folded into the main
report.
"""

import sessions_report
from formats import num
from goals_report import SCALE_LIMIT
from judging import verdict
from run_data import LIMIT_GOALS, REPAINT_CLOCKS, Run, per_tick

# Two full runs of the same release differ by up to about 15 % in a CPU figure (the ratios between
# programs of one run read to within about 0.2); a release's figure that moves further than this
# is called a change.
NOISE = 0.15


def change(earlier, later):
    """Return the later figure over the earlier, and whether that is a change, as two cells."""
    if earlier is None or later is None or float(earlier) == 0:
        return "-", "not measured on both"
    moved = float(later) / float(earlier)
    if abs(moved - 1) <= NOISE:
        return f"{moved:.2f}", "same"
    return f"{moved:.2f}", "dearer" if moved > 1 else "cheaper"


def section(runs, rows, goals):
    """Return the section's lines.

    RUNS is a list of release dicts, earliest first, each as read_release returns it. ROWS is a
    list of (figure's words, [value per run, text or None]); GOALS of (goal's words, limit,
    [ratio per run]). A figure whose value is None in every run is left out."""
    if len(runs) < 2:
        return []
    names = [f"{run['system']}, Qt {run['qt']}" for run in runs]
    lines = [
        "## Qt 6.4 and Qt 6.8 side by side" if [r["qt"][:3] for r in runs] == ["6.4", "6.8"]
        else "## The releases side by side",
        "",
        "The same full run on each release, on the same kind of machine. Each figure is a median"
        " over its run's rounds, or its sessions' lane; the last columns give the later release's"
        f" figure over the earlier's and call it a change where it moved by more than"
        f" {NOISE * 100:.0f} %, the runs' own noise.",
        "",
        "| figure | " + " | ".join(names) + " | later / earlier | |",
        "|---|" + "---|" * len(names) + "---|---|",
    ]
    for words, values in rows:
        if all(value is None for value in values):
            continue
        cells = " | ".join("-" if value is None else value for value in values)
        lines.append(f"| {words} | {cells} | " + " | ".join(change(values[0], values[-1])) + " |")
    lines += ["", "Each goal on each release, a ratio between programs of the same run:", ""]
    lines += ["| goal | " + " | ".join(names) + " |", "|---|" + "---|" * len(names)]
    for words, limit, ratios in goals:
        cells = " | ".join(
            verdict(None if ratio is None else float(ratio), limit, "{:.2f}") for ratio in ratios
        )
        lines.append(f"| {words} (<= {limit:g}) | {cells} |")
    return lines + [""]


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
    return section([r.release for r in runs], release_rows(runs), release_goals(runs))
