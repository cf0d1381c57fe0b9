#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The tables of bench/breakdown.sh, as Markdown on standard output.

    breakdown_report.py WORKDIR LANE

LANE is the session it ran in (bench/lib/lane.sh's names). WORKDIR holds, for velmora and limit:
callgrind-NAME.txt (instructions.sh's figures: the ticks counted), annotate-NAME.txt
(callgrind_annotate --inclusive=yes of that span) and syscalls-NAME.txt (syscalls.sh's figures).
Only the standard library.
"""

import re
import sys
from pathlib import Path

from judging import ReportError
from sessions_report import LANES

# What both programs do at each tick, part for part: its words and, for each program, the
# functions that do it, whose counts (callees included) are added.
SHARED = (
    ("the timer's expiry and all it runs",
     {"velmora": ["velmora::runtime::qt::WallClockTimer::expire("],
      "limit": ["QTimer::timerEvent("]}),
    ("the repaint: painting the changed area and handing it to the display server",
     {"velmora": ["QWidgetRepaintManager::sync("], "limit": ["QWidgetRepaintManager::sync("]}),
    ("of it, the round trip before the paint (X11: GetInputFocus)",
     {"velmora": ["QXcbConnection::sync("], "limit": ["QXcbConnection::sync("]}),
    ("of it, the flush to the display server",
     {"velmora": ["QBackingStore::flush("], "limit": ["QBackingStore::flush("]}),
)
# Velmora's own parts of a tick, which the limit does not have.
PARTS = (
    ("the tick handler, in all", ["velmora::app::Form1::Timer1_Timer("]),
    ("of it, reading the time of day for the display rules",
     ["velmora::runtime::qt::QtTimeServices::secondsSinceMidnight(",
      "velmora::runtime::qt::QtTimeServices::currentTimeOfDay("]),
    ("of it, the locale's formatting of the time",
     ["velmora::runtime::qt::QtTimeServices::timeText"]),
    ("of it, the new caption, in all", ["velmora::runtime::qt::CaptionLabel::setCaption("]),
    ("of that, finding the changed characters (laying out both captions)",
     ["velmora::runtime::qt::CaptionLayout::changedRect("]),
    ("of that, QLabel::setText", ["QLabel::setText("]),
    ("of that, the accessibility events",
     ["velmora::runtime::qt::AccessibleCaptionLabel::captionChanged("]),
    ("aiming the next tick at the wall clock's second",
     ["velmora::runtime::qt::WallClockTimer::arm("]),
    # QLabel draws the repainted rectangle: the changed characters' outlines filled.
    ("the label's paint (QLabel's), in all", ["QLabel::paintEvent("]),
)

# The strace figures' words.
KEY_WORDS = {
    "phase_ticks": "ticks read under strace",
    "phase_wake_ms": "the main thread wakes, ms after the second (median, under strace)",
    "phase_write_ms": "its first request to the display server, ms after the second (median)",
    "syscall_total": "system calls in all",
}



def key_words(key):
    """The words for a strace figure's key in the table."""
    if key in KEY_WORDS:
        return KEY_WORDS[key]
    return key.replace("wakeups_thread_", "wake-ups, thread ").replace("syscall_", "system call ")


LINE = re.compile(r"^\s*([\d,]+)\s+\(\s*[\d.]+%\)\s+(?:\S*?:)?(.+?)(?: \[[^\]]*\])?$")


def read_pairs(path):
    """Return {key: value} of a "key value" file."""
    pairs = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        fields = line.split()
        if len(fields) != 2:
            raise ReportError(f"{path}:{number}: expected 'key value', got '{line}'")
        pairs[fields[0]] = fields[1]
    return pairs


def read_annotate(path):
    """Return the total and {function: inclusive instructions} of a callgrind_annotate output."""
    total, functions = None, {}
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        if line.rstrip().endswith("PROGRAM TOTALS"):
            total = int(line.split()[0].replace(",", ""))
            continue
        match = LINE.match(line)
        if match:
            count = int(match.group(1).replace(",", ""))
            name = match.group(2)
            functions[name] = max(count, functions.get(name, 0))
    if total is None:
        raise ReportError(f"{path}: no PROGRAM TOTALS line; is it callgrind_annotate's output?")
    return total, functions


def inclusive(functions, prefixes):
    """The instructions of the functions whose names start with one of PREFIXES, callees
    included. callgrind_annotate lists a function once per source file that its code comes from
    (inlined headers among them), each with the calls made from there; the largest of those is
    taken, which is close to the whole where the function's own file makes its calls."""
    found = 0
    for prefix in prefixes:
        found += max((count for name, count in functions.items() if name.startswith(prefix)),
                     default=0)
    return found


def main(argv):
    titles = dict(LANES)
    if len(argv) != 3 or argv[2] not in titles:
        sys.stderr.write(__doc__)
        return 2
    work, title = Path(argv[1]), titles[argv[2]]
    try:
        runs = {}
        for name in ("velmora", "limit"):
            figures = read_pairs(work / f"callgrind-{name}.txt")
            ticks = float(figures["ticks_default"])
            total, functions = read_annotate(work / f"annotate-{name}.txt")
            runs[name] = (ticks, total, functions, read_pairs(work / f"syscalls-{name}.txt"))
    except (OSError, KeyError, ValueError, ReportError) as error:
        sys.stderr.write(f"{argv[0]}: {error}\n")
        return 1

    # Each of Velmora's own parts runs at every tick; one that counts nothing names a function
    # that is gone or renamed, and its row would read as free.
    _, _, functions, _ = runs["velmora"]
    unfound = [words for words, prefixes in PARTS if not inclusive(functions, prefixes)]
    if unfound:
        sys.stderr.write(f"{argv[0]}: no instructions of Velmora's own parts: {'; '.join(unfound)};"
                         " has a function been renamed?\n")
        return 1

    def per_tick(name, prefixes=None):
        ticks, total, functions, _ = runs[name]
        return (total if prefixes is None else inclusive(functions, prefixes)) / ticks

    out = [
        f"| per tick, {title}, default size | Velmora, instructions | the limit, instructions |",
        "|---|---|---|",
        f"| the whole process, all threads | {per_tick('velmora'):,.0f} | {per_tick('limit'):,.0f} |",
    ]
    for words, by_program in SHARED:
        # A part that neither program has in this session (X11's round trip on Wayland).
        if not any(per_tick(name, by_program[name]) for name in ("velmora", "limit")):
            continue
        out.append(f"| {words} | {per_tick('velmora', by_program['velmora']):,.0f} |"
                   f" {per_tick('limit', by_program['limit']):,.0f} |")
    for words, prefixes in PARTS:
        out.append(f"| Velmora's own: {words} | {per_tick('velmora', prefixes):,.0f} | - |")
    out += ["", f"| per second, each alone, {title} | Velmora | the limit |", "|---|---|---|"]
    keys = sorted({key for name in runs for key in runs[name][3]},
                  key=lambda key: (key.split("_")[0] != "wakeups", key.split("_")[0] != "phase",
                                   key))
    for key in keys:
        cells = " | ".join(runs[name][3].get(key, "-") for name in ("velmora", "limit"))
        out.append(f"| {key_words(key)} | {cells} |")
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
