#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""When a program's ticks happen against the wall clock's second, from `strace -ttt -T` of its
main thread (poll, ppoll, writev and sendmsg): for each second, the first return from a wait that
is followed within 50 ms by a request to the display server (the tick's wake; other wakes write
nothing to it), and that request. Xlib's and Qt's X connection write with writev, Wayland's with
sendmsg; plain write is Qt waking its own event loop, which is no request. Prints "key value"
lines: the medians in ms after the second, and the count of ticks read.

    tick_phase.py STRACE_FILE
"""

import re
import statistics
import sys

# "STAMP NAME(ARGUMENTS) = RESULT <SECONDS>": the stamp is when the call began, the time spent in
# it comes last.
CALL = re.compile(r"^(\d+\.\d+) (\w+)\(.*<(\d+\.\d+)>$")


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    wakes, writes = [], []
    with open(argv[1], encoding="utf-8", errors="replace") as stream:
        for line in stream:
            match = CALL.match(line.rstrip())
            if not match:
                continue
            stamp, name, spent = float(match.group(1)), match.group(2), float(match.group(3))
            if name in ("poll", "ppoll"):
                wakes.append(stamp + spent)
            elif name in ("writev", "sendmsg"):
                writes.append(stamp)
    ticks = []
    for second in sorted({int(w) for w in wakes}):
        for wake in (w for w in wakes if int(w) == second):
            after = [w for w in writes if wake <= w < wake + 0.05]
            if after:
                ticks.append(((wake - second) * 1000, (after[0] - second) * 1000))
                break
    if len(ticks) < 3:
        sys.stderr.write(f"{argv[1]}: fewer than 3 ticks read; is it strace -ttt output?\n")
        return 1
    print(f"phase_ticks {len(ticks)}")
    print(f"phase_wake_ms {statistics.median(t[0] for t in ticks):.2f}")
    print(f"phase_write_ms {statistics.median(t[1] for t in ticks):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
