# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The benchmark report's results: every figure of the rounds on X11, each candidate alone on
its desktop, with Velmora over the floor and the toolkit's limits."""

import savings_report
from formats import prose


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
`velmora-plain` is Velmora with its label's saving set aside (`bench/label`): QLabel repainting
the whole label at each new caption rather than the changed characters alone."""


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
    if savings_report.WITHOUT_IT in candidates:
        intro += prose(LABEL_INTRO)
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
