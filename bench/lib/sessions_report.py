#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The sessions phase's table and goals, as Markdown on standard output.

    sessions_report.py DATA

DATA holds "lane candidate key value" lines (bench/run.sh writes docs/benchmarks-sessions.txt):
lanes x11-1, x11-2, wayland-1 and wayland-2 (the session and its scale), candidates velmora, the
floor, the toolkit's two limits (limit and limit-digit) and Velmora with its label's saving set
aside (velmora-plain); CPU in microseconds per second (one tick a second), wake-ups per second,
"trace_" figures from the Wayland lanes' protocol log (bench/lib/wayland_trace.py), instructions
per tick from callgrind. Only the standard library, so that it can be folded into the main report.
"""

import sys
from collections import defaultdict

from judging import ReportError, verdict

# The goals, each threshold defined here once.
WAYLAND_OVER_X11_MAX = 1.2  # client + compositor on Wayland, against client + X server on X11
OVER_FLOOR_MAX = 0.4  # Velmora's client + server against the floor's, every session and scale
CLIENT_OVER_LIMIT_MAX = 1.3  # Velmora's client against the toolkit's limit's, every session and scale
CLIENT_OVER_FLOOR_MAX = 0.4  # Velmora's client against the floor's, on X11
SERVER_OVER_DIGIT_MAX = 1.0  # Velmora's server against the digit limit's, every session and scale
WAKEUPS_OVER_LIMIT_MAX = 1.0  # Velmora's wake-ups against the limit's, every session and scale
WAYLAND_WAKEUPS_MAX = 5.0  # Velmora's wake-ups a second on Wayland, all threads
COMPOSITOR_OVER_FLOOR_MAX = 1.0  # the compositor's CPU for Velmora against that for the floor
DAMAGE_OVER_FLOOR_MAX = 0.25  # damage area per tick against the floor's (which is the label's)
PHASE_P99_MAX_MS = 10.0  # the commit's phase after the wall clock's second, 99th percentile

LANES = [
    ("x11-1", "X11, scale 1"),
    ("x11-2", "X11, scale 2 (Xft.dpi 192)"),
    ("wayland-1", "Wayland, scale 1"),
    ("wayland-2", "Wayland, scale 2"),
]
CANDIDATES = ["velmora", "velmora-plain", "floor", "limit", "limit-digit"]
# Events a Qt client receives per tick on Wayland, in the words of the table.
EVENTS = [
    ("wl_callback.done", "frame callback"),
    ("wl_buffer.release", "buffer release"),
    ("wl_display.delete_id", "delete_id"),
]


def read(path):
    data = defaultdict(dict)
    with open(path, encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            fields = line.split()
            if not fields:
                continue
            if len(fields) != 4:
                raise ReportError(f"{path}:{number}: want 'lane candidate key value', got {line!r}")
            lane, candidate, key, value = fields
            try:
                data[(lane, candidate)][key] = float(value)
            except ValueError:
                data[(lane, candidate)][key] = value
    return data


def figure(data, lane, candidate, key):
    value = data.get((lane, candidate), {}).get(key)
    return value if isinstance(value, float) else None


def total(data, lane, candidate):
    client = figure(data, lane, candidate, "cpu_client")
    server = figure(data, lane, candidate, "cpu_server")
    return None if client is None or server is None else client + server


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def over(data, lane, candidate, key, other):
    """CANDIDATE's KEY over OTHER's in the same LANE, or None where either is missing."""
    return ratio(figure(data, lane, candidate, key), figure(data, lane, other, key))


def fmt(value, form="{:.0f}"):
    return "-" if value is None else form.format(value)


def threads(data, lane, candidate, prefix="wakeups_thread_"):
    figures = data.get((lane, candidate), {})
    parts = [
        (key[len(prefix):], value)
        for key, value in figures.items()
        if key.startswith(prefix) and isinstance(value, float) and value >= 0.05
    ]
    parts.sort(key=lambda part: (part[0] != "main", -part[1]))
    return ", ".join(f"{name} {value:.1f}" for name, value in parts) or "-"


def table(data):
    out = [
        "## X11 and Wayland at scale 1 and 2",
        "",
        "One tick a second, so each figure per second is one per tick. CPU in µs per tick of all"
        " the client's threads and of its X server or compositor; the ratios are to the other"
        " programs of the same session: the total to the floor's, the client to the toolkit's"
        " limit's and to the floor's, the server to the digit limit's. Wake-ups are voluntary context switches, per thread. The"
        " repaint's phase (median / 99th percentile / worst, ms after the wall clock's second)"
        " and the damage (device pixels per tick) come from the Wayland client's protocol log.",
        "",
        "| session | clock | client | server | total | / floor | client / limit | client / floor"
        " | server / digit limit | wake-ups/s | by thread | instructions/tick | phase, ms"
        " | damage px/tick |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for lane, title in LANES:
        floor_total = total(data, lane, "floor")
        for candidate in CANDIDATES:
            if (lane, candidate) not in data:
                continue
            get = lambda key: figure(data, lane, candidate, key)  # noqa: E731
            phase = "-"
            if get("trace_phase_median_ms") is not None:
                phase = (
                    f"{get('trace_phase_median_ms'):.1f} / {get('trace_phase_p99_ms'):.1f}"
                    f" / {get('trace_phase_worst_ms'):.1f}"
                )
            instructions = get("instructions_per_tick")
            out.append(
                f"| {title} | {candidate} | {fmt(get('cpu_client'))} | {fmt(get('cpu_server'))}"
                f" | {fmt(total(data, lane, candidate))}"
                f" | {fmt(ratio(total(data, lane, candidate), floor_total), '{:.2f}')}"
                f" | {fmt(over(data, lane, candidate, 'cpu_client', 'limit'), '{:.2f}')}"
                f" | {fmt(over(data, lane, candidate, 'cpu_client', 'floor'), '{:.2f}')}"
                f" | {fmt(over(data, lane, candidate, 'cpu_server', 'limit-digit'), '{:.2f}')}"
                f" | {fmt(get('wakeups'), '{:.2f}')} | {threads(data, lane, candidate)}"
                f" | {fmt(None if instructions is None else instructions / 1e6, '{:.2f} M')}"
                f" | {phase} | {fmt(get('trace_damage_px_per_tick'))} |"
            )
    return out + wayland_events_table(data)


def wayland_events_table(data):
    """The events that wake a Qt client on Wayland, from the traced run of each Wayland lane."""
    out = [
        "",
        "### What wakes a Qt client on Wayland",
        "",
        "From the second, traced run of each Wayland lane (WAYLAND_DEBUG=1, which costs the"
        " client CPU but no wake-up): the events received and the repaints (commits with a new"
        " buffer) per second, and each thread's wake-ups meanwhile.",
        "",
        "| session | clock | repaints/s | "
        + " | ".join(f"{words}/s" for _, words in EVENTS)
        + " | other events/s | wake-ups/s by thread |",
        "|---|---|---|" + "---|" * len(EVENTS) + "---|---|",
    ]
    for lane, title in LANES:
        if not lane.startswith("wayland"):
            continue
        for candidate in CANDIDATES:
            figures = data.get((lane, candidate), {})
            ticks, seconds = figures.get("trace_ticks"), figures.get("trace_seconds")
            if not isinstance(ticks, float) or not seconds:
                continue
            known = {f"trace_events_{name}" for name, _ in EVENTS}
            other = sum(
                value
                for key, value in figures.items()
                if key.startswith("trace_events_") and key not in known and isinstance(value, float)
            )
            cells = [fmt(figures.get(f"trace_events_{name}"), "{:.2f}") for name, _ in EVENTS]
            out.append(
                f"| {title} | {candidate} | {ticks / seconds:.2f} | " + " | ".join(cells)
                + f" | {other:.2f} | {threads(data, lane, candidate, 'trace_wakeups_thread_')} |"
            )
    return out


def goals(data):
    """The goals of the sessions, each with its verdict in every lane it is judged in."""
    return ["", "### Goals", ""] + [
        f"- **{text}**: " + "; ".join(results) + "."
        for goals_of in (ratio_goals, server_and_wake_goals, wayland_goals)
        for text, results in goals_of(data)
    ]


def ratio_goals(data):
    """The goals on CPU between sessions and against the floor and the toolkit's limit, as
    (goal, [verdict per lane]), one after another."""
    yield (
        f"On Wayland no dearer than {WAYLAND_OVER_X11_MAX} x the same scale on X11, client plus"
        " compositor",
        [
            f"scale {scale}: "
            + verdict(
                ratio(total(data, f"wayland-{scale}", "velmora"), total(data, f"x11-{scale}", "velmora")),
                WAYLAND_OVER_X11_MAX,
                "{:.2f} x",
            )
            for scale in (1, 2)
        ],
    )
    yield (
        f"Every session and scale at most {OVER_FLOOR_MAX} x the floor",
        [
            f"{lane}: "
            + verdict(ratio(total(data, lane, "velmora"), total(data, lane, "floor")), OVER_FLOOR_MAX, "{:.2f}")
            for lane, _ in LANES
        ],
    )
    yield (
        f"The client at most {CLIENT_OVER_LIMIT_MAX:g} x the toolkit's limit's, every session"
        " and scale",
        [
            f"{lane}: "
            + verdict(over(data, lane, "velmora", "cpu_client", "limit"), CLIENT_OVER_LIMIT_MAX, "{:.2f} x")
            for lane, _ in LANES
        ],
    )
    # On Wayland the limit itself costs more than this share of the floor: the goal is judged on
    # X11, and the limit's own ratio shows where no Qt Widgets program can reach it.
    yield (
        f"On X11 the client at most {CLIENT_OVER_FLOOR_MAX:g} x the floor's (beside it, the"
        " limit's own)",
        [
            f"{lane}: "
            + (
                verdict(over(data, lane, "velmora", "cpu_client", "floor"), CLIENT_OVER_FLOOR_MAX, "{:.2f} x")
                if lane.startswith("x11")
                else "not judged, "
                + fmt(over(data, lane, "velmora", "cpu_client", "floor"), "{:.2f} x")
            )
            + f", the limit {fmt(over(data, lane, 'limit', 'cpu_client', 'floor'), '{:.2f} x')}"
            for lane, _ in LANES
        ],
    )


def server_and_wake_goals(data):
    """The goals on the server against the digit limit and on wake-ups, as (goal, [verdict per
    lane])."""
    yield (
        "The server no dearer than for the digit limit, which flushes one changed digit",
        [
            f"{lane}: "
            + verdict(
                over(data, lane, "velmora", "cpu_server", "limit-digit"), SERVER_OVER_DIGIT_MAX, "{:.2f} x"
            )
            for lane, _ in LANES
        ],
    )
    yield (
        "Wake-ups no more than the limit's",
        [
            f"{lane}: "
            + verdict(over(data, lane, "velmora", "wakeups", "limit"), WAKEUPS_OVER_LIMIT_MAX, "{:.2f} x")
            + f" ({fmt(figure(data, lane, 'velmora', 'wakeups'), '{:.2f}')}/s against"
            f" {fmt(figure(data, lane, 'limit', 'wakeups'), '{:.2f}')}/s)"
            for lane, _ in LANES
        ],
    )
    yield (
        f"On Wayland at most {WAYLAND_WAKEUPS_MAX:g} wake-ups a second, by thread and event in the"
        " table above",
        [
            f"{lane}: "
            + verdict(figure(data, lane, "velmora", "wakeups"), WAYLAND_WAKEUPS_MAX, "{:.2f}/s")
            + f" ({threads(data, lane, 'velmora')})"
            for lane in ("wayland-1", "wayland-2")
        ],
    )


def wayland_goals(data):
    """The goals on the compositor, the damage and the phase on Wayland, as (goal, [verdict per
    lane])."""
    results = []
    for lane in ("wayland-1", "wayland-2"):
        compositor = ratio(figure(data, lane, "velmora", "cpu_server"), figure(data, lane, "floor", "cpu_server"))
        damage = ratio(
            figure(data, lane, "velmora", "trace_damage_px_per_tick"),
            figure(data, lane, "floor", "trace_damage_px_per_tick"),
        )
        results.append(
            f"{lane}: compositor " + verdict(compositor, COMPOSITOR_OVER_FLOOR_MAX, "{:.2f} x the floor's")
            + ", damage " + verdict(damage, DAMAGE_OVER_FLOOR_MAX, "{:.3f} x the floor's whole label")
        )
    yield (
        f"The compositor's cost for Velmora no higher than for the floor (at most"
        f" {COMPOSITOR_OVER_FLOOR_MAX:g} x), and the damage sent the changed characters, not the"
        f" label (at most {DAMAGE_OVER_FLOOR_MAX:g} x the floor's, which damages its whole label)",
        results,
    )
    yield (
        f"The repaint's phase on Wayland within {PHASE_P99_MAX_MS:g} ms after the whole second"
        " (99th percentile of the commits)",
        [
            f"{lane}: " + verdict(figure(data, lane, "velmora", "trace_phase_p99_ms"), PHASE_P99_MAX_MS, "{:.1f} ms")
            for lane in ("wayland-1", "wayland-2")
        ],
    )


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        data = read(argv[1])
    except ReportError as error:
        sys.stderr.write(f"{argv[0]}: {error}\n")
        return 1
    print("\n".join(table(data) + goals(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
