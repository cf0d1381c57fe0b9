# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""What the benchmark's readers of figures share: the error that a run's data cannot be read, the
nearest-rank percentile and the verdict on a goal. Only the standard library, so that each script
of bench/lib can import it from beside itself.

A median, here and in every script of bench/lib, is statistics.median: of an even count, the mean
of the middle two. A shell script takes the same median of the numbers in FILE, one a line, with

    python3 bench/lib/judging.py median FILE

which prints it as awk prints a computed number, or nothing when FILE holds no number."""

import math
import statistics
import sys
from fractions import Fraction


class ReportError(Exception):
    """A run's data that the report cannot read, or a plot it cannot draw; the message says
    which file, and for data which line."""


def nearest_rank(values, percent):
    """Return the PERCENT-th percentile of VALUES by nearest rank: the smallest value that at
    least PERCENT % of them do not exceed, the ceil(PERCENT / 100 x N)-th in order.

    The rank is reckoned in fractions rather than floats: 0.07 x 100 is 7.000000000000001 in
    floating point, whose ceiling would take the 8th value for the 7th percentile of 100. PERCENT
    is a whole number or a Fraction above 0 and at most 100."""
    ordered = sorted(values)
    rank = math.ceil(Fraction(percent) * len(ordered) / 100)
    return ordered[max(rank, 1) - 1]


def verdict(value, limit, shown=None):
    """Return the verdict on a goal that VALUE stay at or under LIMIT: "met" or "missed", then
    ", " and VALUE in the format SHOWN when one is given, or "not measured" when VALUE is None.

    VALUE may be a number or the text of one, as the report reads its figures."""
    if value is None:
        return "not measured"
    judged = "met" if float(value) <= limit else "missed"
    return judged if shown is None else f"{judged}, {shown.format(value)}"


def main(argv):
    if len(argv) != 3 or argv[1] != "median":
        sys.exit(f"usage: {argv[0]} median FILE")
    from formats import awk_number, parse_number

    with open(argv[2], encoding="utf-8") as lines:
        values = [parse_number(line.strip(), f"{argv[2]}:{number}")
                  for number, line in enumerate(lines, 1) if line.strip()]
    if values:
        print(awk_number(statistics.median(values)))


if __name__ == "__main__":
    # As the module that formats imports, so that the error formats raises is the one caught.
    import judging

    try:
        judging.main(sys.argv)
    except judging.ReportError as error:
        sys.exit(f"{sys.argv[0]}: {error}")
