#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""`bench/lib/median.py FILE`, the median that the shell tests take (the wall-clock phase
test's), is the benchmarks' own: of an even count, the mean of the middle two, whatever the order
of the lines. A file without numbers gives no median, and text that is not a number fails rather
than counting as one.

    median_command.py
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

MEDIAN = Path(__file__).resolve().parents[2] / "bench" / "lib" / "median.py"

# Each case: the file's lines, then the median printed (None: the command fails).
CASES = {
    "an odd count's middle value": ("5\n1\n3\n", "3\n"),
    "an even count's mean of the middle two, not the lower": ("2.5\n52.2\n3.1\n2.9\n", "3\n"),
    "a mean rounded as awk prints a computed number": ("1\n2.0000001\n", "1.5\n"),
    "blank lines are not numbers": ("\n7\n\n", "7\n"),
    "no numbers, no median": ("", ""),
    "text that is not a number fails": ("1\nnone\n", None),
}


class MedianCommand(unittest.TestCase):
    def test_cases(self):
        for rule, (lines, expected) in CASES.items():
            with self.subTest(rule), tempfile.NamedTemporaryFile("w", suffix=".txt") as data:
                data.write(lines)
                data.flush()
                done = subprocess.run([sys.executable, str(MEDIAN), data.name],
                                      capture_output=True, text=True, check=False)
                if expected is None:
                    self.assertNotEqual(done.returncode, 0, done.stdout)
                    self.assertIn("not a number", done.stderr)
                else:
                    self.assertEqual((done.returncode, done.stdout), (0, expected), done.stderr)


if __name__ == "__main__":
    unittest.main()
