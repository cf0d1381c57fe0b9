#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""bench/lib/wayland_trace.py reads the same protocol traffic alike in the WAYLAND_DEBUG logs of
each libwayland the project runs on: a log it cannot read yields no repaints, which the benchmark
reports only minutes into a run.

    wayland_trace_formats.py
"""

import sys
import unittest
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench" / "lib"))
import wayland_trace  # noqa: E402 (found through the path above)

# One client's traffic at a buffer scale of 2: a repaint damaged in surface pixels, a commit that
# attaches nothing (not a repaint), a repaint damaged in buffer pixels, and a frame callback that
# arrives for a proxy already gone, which the client discards.
LOGS = {
    "libwayland 1.21 (Debian 12): interface@id": """\
[1000000.000]  -> wl_surface@7.set_buffer_scale(2)
[1000000.100]  -> wl_shm_pool@17.create_buffer(new id wl_buffer@19, 0, 1336, 1262, 5344, 0)
[1000005.000]  -> wl_surface@7.frame(new id wl_callback@22)
[1000005.010]  -> wl_surface@7.attach(wl_buffer@19, 0, 0)
[1000005.020]  -> wl_surface@7.damage(10, 20, 30, 40)
[1000005.030]  -> wl_surface@7.commit()
[1000015.000] wl_display@1.delete_id(22)
[1000015.010] wl_callback@22.done(1221889)
[1000200.000]  -> xdg_surface@14.set_window_geometry(0, 0, 668, 631)
[1000200.010]  -> wl_surface@7.commit()
[1001004.000]  -> wl_surface@7.frame(new id wl_callback@22)
[1001004.010]  -> wl_surface@7.attach(wl_buffer@21, 0, 0)
[1001004.020]  -> wl_surface@7.damage_buffer(986, 544, 206, 202)
[1001004.030]  -> wl_surface@7.commit()
[1001004.500] wl_buffer@19.release()
[1001010.000] discarded wl_callback@23.done(1222889)
""",
    "libwayland 1.23 (Debian 13): interface#id after the queue's name": """\
[1000000.000] {Default Queue}  -> wl_surface#7.set_buffer_scale(2)
[1000000.100] {Default Queue}  -> wl_shm_pool#17.create_buffer(new id wl_buffer#19, 0, 1336, 1262, 5344, 0)
[1000005.000]  -> wl_surface#7.frame(new id wl_callback#22)
[1000005.010] {Default Queue}  -> wl_surface#7.attach(wl_buffer#19, 0, 0)
[1000005.020] {Default Queue}  -> wl_surface#7.damage(10, 20, 30, 40)
[1000005.030] {Default Queue}  -> wl_surface#7.commit()
[1000015.000] {Display Queue} wl_display#1.delete_id(22)
[1000015.010] wl_callback#22.done(1221889)
[1000200.000] {Default Queue}  -> xdg_surface#14.set_window_geometry(0, 0, 668, 631)
[1000200.010] {Default Queue}  -> wl_surface#7.commit()
[1001004.000]  -> wl_surface#7.frame(new id wl_callback#22)
[1001004.010] {Default Queue}  -> wl_surface#7.attach(wl_buffer#21, 0, 0)
[1001004.020] {Default Queue}  -> wl_surface#7.damage_buffer(986, 544, 206, 202)
[1001004.030] {Default Queue}  -> wl_surface#7.commit()
[1001004.500] {Default Queue} wl_buffer#19.release()
[1001010.000] {Default Queue} discarded wl_callback#23.done(1222889)
""",
    "libwayland 1.26 (Debian testing): the stamp as a time of day in UTC": """\
[00:16:40.000000] {Default Queue}  -> wl_surface#7.set_buffer_scale(2)
[00:16:40.000100] {Default Queue}  -> wl_shm_pool#17.create_buffer(new id wl_buffer#19, 0, 1336, 1262, 5344, 0)
[00:16:40.005000]  -> wl_surface#7.frame(new id wl_callback#22)
[00:16:40.005010] {Default Queue}  -> wl_surface#7.attach(wl_buffer#19, 0, 0)
[00:16:40.005020] {Default Queue}  -> wl_surface#7.damage(10, 20, 30, 40)
[00:16:40.005030] {Default Queue}  -> wl_surface#7.commit()
[00:16:40.015000] {Display Queue} wl_display#1.delete_id(22)
[00:16:40.015010] wl_callback#22.done(1221889)
[00:16:40.200000] {Default Queue}  -> xdg_surface#14.set_window_geometry(0, 0, 668, 631)
[00:16:40.200010] {Default Queue}  -> wl_surface#7.commit()
[00:16:41.004000]  -> wl_surface#7.frame(new id wl_callback#22)
[00:16:41.004010] {Default Queue}  -> wl_surface#7.attach(wl_buffer#21, 0, 0)
[00:16:41.004020] {Default Queue}  -> wl_surface#7.damage_buffer(986, 544, 206, 202)
[00:16:41.004030] {Default Queue}  -> wl_surface#7.commit()
[00:16:41.004500] {Default Queue} wl_buffer#19.release()
[00:16:41.010000] {Default Queue} discarded wl_callback#23.done(1222889)
""",
}

# The stamps are the low 32 bits of CLOCK_REALTIME in microseconds; 1000 s fits in them whole.
REFERENCE_US = 1_000_000_000
EXPECTED_TICKS = [(1_000_005_030, 30 * 40 * 2 * 2, 1), (1_001_004_030, 206 * 202, 1)]
EXPECTED_EVENTS = Counter({"wl_display.delete_id": 1, "wl_callback.done": 1,
                           "wl_buffer.release": 1})
EXPECTED_REQUESTS = Counter({"wl_surface.commit": 3, "wl_surface.frame": 2,
                             "wl_surface.attach": 2, "wl_surface.damage": 1,
                             "wl_surface.damage_buffer": 1, "wl_surface.set_buffer_scale": 1,
                             "wl_shm_pool.create_buffer": 1, "xdg_surface.set_window_geometry": 1})


class LogFormats(unittest.TestCase):
    def test_each_release_reads_alike(self):
        for name, log in LOGS.items():
            with self.subTest(name):
                ticks, events, requests, buffer_px = wayland_trace.analyse(
                    log.splitlines(), REFERENCE_US, REFERENCE_US, REFERENCE_US + 2_000_000)
                self.assertEqual(ticks, EXPECTED_TICKS)
                self.assertEqual(events, EXPECTED_EVENTS)
                self.assertEqual(requests, EXPECTED_REQUESTS)
                self.assertEqual(buffer_px, 1336 * 1262)

    def test_a_time_of_day_before_midnight_is_the_day_before(self):
        # A commit stamped 23:59:59.9 read against a reference taken at 00:00:01 the next day.
        midnight_us = 20_000 * wayland_trace.DAY_US
        line = "[23:59:59.900000] {Default Queue}  -> wl_surface#7.commit()"
        match = wayland_trace.LINE.match(line)
        self.assertIsNotNone(match)
        self.assertEqual(wayland_trace.line_time_us(match, midnight_us + 1_000_000),
                         midnight_us - 100_000)


if __name__ == "__main__":
    unittest.main()
