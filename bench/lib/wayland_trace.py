#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""What a Wayland client sent and received per tick, from its WAYLAND_DEBUG=1 log.

    wayland_trace.py LOG REFERENCE_US START_US END_US

libwayland stamps each line with CLOCK_REALTIME, cut short: 1.21 and 1.23 print its microseconds
cut to 32 bits, as milliseconds ("[1762510.950]"), a stamp that wraps every 71.6 minutes; 1.26
prints the time of day in UTC ("[14:31:14.132476]"), which wraps every day. Neither is on the
monotonic clock. REFERENCE_US is a CLOCK_REALTIME reading in microseconds taken while the client
ran; each stamp is read as the full time nearest to it, which is right for any log shorter than
half the wrap (35 minutes). Only lines between START_US and END_US (the same clock) count.

Prints "key value" lines:
  ticks, seconds            the commits that attached a new buffer to the window's surface (its
                            repaints), and the span;
  phase_median_ms, _p99_ms, _worst_ms
                            when each repaint was committed, in ms after the wall clock's whole
                            second: the median (of an even count, the mean of the middle two),
                            the 99th percentile by nearest rank, the latest;
  damage_px_per_tick        the area of the damage sent with each repaint (wl_surface.damage_buffer
                            in buffer pixels, wl_surface.damage in surface pixels times the
                            buffer's scale), its mean; damage_rects_per_tick, damage_px_max and
                            buffer_px (the last buffer's area) beside it;
  events_IFACE.EVENT        each kind of event received, per second (wl_callback.done is a frame
                            callback, wl_buffer.release a buffer handed back, wl_display.delete_id
                            the compositor's acknowledgement that an object it had to destroy,
                            such as a done callback, is gone);
  requests_IFACE.REQUEST    each kind of request sent, per second.
Exits 1 with a message when the log holds no repaint in the span.
"""

import re
import statistics
import sys
from collections import Counter

from judging import nearest_rank

WRAP_US = 1 << 32
DAY_US = 86_400_000_000
# libwayland 1.21 (Debian 12) writes "[stamp]  -> wl_surface@7.commit()"; 1.23 (Debian 13) names
# the object "wl_surface#7" and puts the name of the event queue, when the proxy's queue has one,
# after the stamp: "[stamp] {Default Queue}  -> wl_surface#7.commit()"; 1.26 (Debian testing)
# writes the stamp as a time of day.
LINE = re.compile(
    r"^\[\s*(?:(?P<ms>\d+)\.(?P<ms_fraction>\d{3})"
    r"|(?P<h>\d{2}):(?P<m>\d{2}):(?P<s>\d{2})\.(?P<us>\d{6}))\]"
    r"\s+(?:\{[^}]*\}\s+)?(?P<direction>->\s+|discarded\s+)?"
    r"(?P<interface>[A-Za-z_0-9]+)[@#](?P<id>\d+)\.(?P<message>[A-Za-z_0-9]+)"
    r"\((?P<arguments>.*)\)\s*$"
)


def full_time_us(stamp_us, reference_us, wrap_us=WRAP_US):
    """The CLOCK_REALTIME time nearest to reference_us that is stamp_us modulo wrap_us."""
    base = reference_us - reference_us % wrap_us
    candidates = (base - wrap_us + stamp_us, base + stamp_us, base + wrap_us + stamp_us)
    return min(candidates, key=lambda t: abs(t - reference_us))


def line_time_us(match, reference_us):
    """The full CLOCK_REALTIME time of a matched line, whichever stamp it carries."""
    if match.group("ms") is not None:
        stamp = int(match.group("ms")) * 1000 + int(match.group("ms_fraction"))
        return full_time_us(stamp, reference_us)
    seconds = int(match.group("h")) * 3600 + int(match.group("m")) * 60 + int(match.group("s"))
    return full_time_us(seconds * 1_000_000 + int(match.group("us")), reference_us, DAY_US)


def integers(arguments):
    return [int(a) for a in re.findall(r"-?\d+", arguments)]


def analyse(lines, reference_us, start_us, end_us):
    events = Counter()
    requests = Counter()
    pending = {}  # surface id -> [attached, damage area, damage rectangles]
    scale = {}  # surface id -> buffer scale
    buffer_px = 0
    ticks = []  # (time, damage area, rectangles)
    for line in lines:
        match = LINE.match(line)
        if not match:
            continue
        when = line_time_us(match, reference_us)
        direction = match.group("direction")
        sent = bool(direction) and direction.startswith("->")
        interface, oid, message, arguments = match.group("interface", "id", "message", "arguments")
        inside = start_us <= when <= end_us
        if sent:
            if inside:
                requests[f"{interface}.{message}"] += 1
            if interface == "wl_shm_pool" and message == "create_buffer":
                numbers = integers(arguments.split(",", 1)[1])
                buffer_px = numbers[1] * numbers[2]
            if interface != "wl_surface":
                continue
            state = pending.setdefault(oid, [False, 0, 0])
            if message == "set_buffer_scale":
                scale[oid] = integers(arguments)[0]
            elif message == "attach" and not arguments.startswith("nil"):
                state[0] = True
            elif message in ("damage_buffer", "damage"):
                x, y, w, h = integers(arguments)[-4:]
                factor = scale.get(oid, 1) ** 2 if message == "damage" else 1
                state[1] += w * h * factor
                state[2] += 1
            elif message == "commit":
                if state[0] and inside:
                    ticks.append((when, state[1], state[2]))
                pending[oid] = [False, 0, 0]
        elif inside and not direction:
            events[f"{interface}.{message}"] += 1
    return ticks, events, requests, buffer_px


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    log, reference_us, start_us, end_us = argv[1], int(argv[2]), int(argv[3]), int(argv[4])
    if end_us <= start_us:
        sys.stderr.write("wayland_trace.py: the span ends before it starts\n")
        return 2
    with open(log, encoding="utf-8", errors="replace") as stream:
        ticks, events, requests, buffer_px = analyse(stream, reference_us, start_us, end_us)
    if not ticks:
        sys.stderr.write(f"wayland_trace.py: no repaint in the span of {log}\n")
        return 1
    seconds = (end_us - start_us) / 1e6
    phases = [(t % 1_000_000) / 1000 for t, _, _ in ticks]
    areas = [a for _, a, _ in ticks]
    print(f"ticks {len(ticks)}")
    print(f"seconds {seconds:.3f}")
    print(f"phase_median_ms {statistics.median(phases):.2f}")
    print(f"phase_p99_ms {nearest_rank(phases, 99):.2f}")
    print(f"phase_worst_ms {max(phases):.2f}")
    print(f"damage_px_per_tick {statistics.mean(areas):.0f}")
    print(f"damage_px_max {max(areas)}")
    print(f"damage_rects_per_tick {statistics.mean(r for _, _, r in ticks):.2f}")
    print(f"buffer_px {buffer_px}")
    for name, count in sorted(events.items()):
        print(f"events_{name} {count / seconds:.3f}")
    for name, count in sorted(requests.items()):
        print(f"requests_{name} {count / seconds:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
