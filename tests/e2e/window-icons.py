#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""Saves the pictures of a window's _NET_WM_ICON, as its window manager and task bar read them.

    window-icons.py WINDOW_ID OUT_DIR

writes each picture as OUT_DIR/icon-WxH.ppm and prints "WxH" for each, in the property's order.
A picture with a pixel that is not fully opaque, or a property cut short, fails with a message.
"""

import pathlib
import subprocess
import sys


def main():
    window, out = sys.argv[1], pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    # xprop reads only the first part of a long property unless told a length; as 32-bit
    # cardinals it prints the words in decimal: width, height, then ARGB pixels, per picture.
    text = subprocess.run(
        ["xprop", "-len", str(1 << 28), "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
         "=$0+\\n", "_NET_WM_ICON"], check=True, capture_output=True, text=True).stdout
    if "=" not in text:
        sys.exit(f"the window has no _NET_WM_ICON: {text.strip()}")
    words = [int(word) for word in text.split("=", 1)[1].replace(",", " ").split()]
    at = 0
    while at < len(words):
        width, height = words[at], words[at + 1]
        pixels = words[at + 2:at + 2 + width * height]
        at += 2 + width * height
        if len(pixels) != width * height:
            sys.exit(f"the {width}x{height} picture is cut short")
        if any(argb >> 24 != 0xFF for argb in pixels):
            sys.exit(f"the {width}x{height} picture is not fully opaque")
        rgb = bytes(argb >> shift & 0xFF for argb in pixels for shift in (16, 8, 0))
        header = b"P6\n%d %d\n255\n" % (width, height)
        (out / f"icon-{width}x{height}.ppm").write_bytes(header + rgb)
        print(f"{width}x{height}")


if __name__ == "__main__":
    main()
