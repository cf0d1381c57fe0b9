# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""What the benchmark's readers of figures share: the error that a run's data cannot be read, the
nearest-rank percentile and the verdict on a goal. Only the standard library, so that each script
of bench/lib can import it from beside itself.

A median, in every script of bench/lib, is statistics.median: of an even count, the mean of the
middle two; bench/lib/median.py takes the same for the shell scripts."""

import math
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
