#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The median that a shell script takes of the numbers in FILE, one a line, the same as every
script of bench/lib takes (statistics.median: of an even count, the mean of the middle two):

    python3 bench/lib/median.py FILE

prints it as awk prints a computed number, or nothing when FILE holds no number, and fails on a
line that is not a number (tests/bench/median_command.py)."""

import statistics
import sys

from formats import awk_number, parse_number
from judging import ReportError


def main(argv):
    if len(argv) != 2:
        sys.exit(f"usage: {argv[0]} FILE")
    with open(argv[1], encoding="utf-8") as lines:
        values = [parse_number(line.strip(), f"{argv[1]}:{number}")
                  for number, line in enumerate(lines, 1) if line.strip()]
    if values:
        print(awk_number(statistics.median(values)))


if __name__ == "__main__":
    try:
        main(sys.argv)
    except ReportError as error:
        sys.exit(f"{sys.argv[0]}: {error}")
