# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""How the benchmark reports show their figures: the prose with its line breaks, awk's rounding
of computed numbers and the forms of a figure in a table. Only the standard library."""

import math

from judging import ReportError


def prose(paragraph, **values):
    """Return PARAGRAPH, the report's text as it reads with its line breaks, filled in with
    VALUES where it names them in braces, as the report's lines."""
    return paragraph.format(**values).split("\n")


def awk_number(value):
    """Return VALUE as awk prints a computed number: whole numbers as integers, the rest to six
    significant digits.

    The report's intermediate figures (totals, ratios, medians of an even count, the plots' data)
    have always gone through that rounding, and every report in the repository was written with
    it; rounding the same way keeps those reports reproducible from their data files.
    """
    if value == int(value):
        return str(int(value))
    return "%.6g" % value


def parse_number(text, where):
    """Return TEXT as a float, or raise an error that points at WHERE in the data."""
    try:
        value = float(text)
    except ValueError:
        value = math.nan
    if not math.isfinite(value):
        raise ReportError(f"{where}: '{text}' is not a number")
    return value


def num(value, fmt):
    """Return VALUE (text or None) in printf format FMT, or "-" when it was not measured."""
    return "-" if value is None else fmt % float(value)


def ms(value):
    """Return microseconds VALUE in milliseconds."""
    return "-" if value is None else "%.3f" % (float(value) / 1000)


def mib(value):
    """Return kB VALUE in MiB."""
    return "-" if value is None else "%.1f" % (float(value) / 1024)


def millions(value):
    """Return VALUE in millions, with the unit."""
    return "-" if value is None else "%.2f M" % (float(value) / 1e6)


def quotient(a, b):
    """Return A / B to two decimals, or "-" when either is missing or B is zero."""
    if a is None or b is None or float(b) == 0:
        return "-"
    return "%.2f" % (float(a) / float(b))


def percent_over(a, b):
    """Return how far A is above B, in per cent with its sign."""
    if a is None or b is None or float(b) == 0:
        return "-"
    return "%+.1f %%" % ((float(a) / float(b) - 1) * 100)
