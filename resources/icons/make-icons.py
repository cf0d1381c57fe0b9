#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""Draws the clock's icon and writes its renditions next to this script (or into OUT_DIR).

The picture: a square face, near white inside a light grey ring and a red rim, with a short black
hand pointing left and slightly up and a longer dark blue hand pointing up and to the right at
about 45 degrees. It comes in two drawings:

- velmora-32.png, the 32 x 32 pixel design, drawn pixel by pixel below (five opaque colours, a
  one-pixel rim). The program's window carries it exactly.
- velmora.svg, drawn by hand, the same picture as shapes for any other size. Every other PNG size
  is rendered from it with rsvg-convert (Debian's librsvg2-bin).

    python3 resources/icons/make-icons.py [OUT_DIR]

The PNGs are committed, so that building the program needs no renderer; a test renders them afresh
and compares.
"""

import math
import pathlib
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

HERE = pathlib.Path(__file__).resolve().parent
PIXEL_DESIGN_SIZE = 32
RENDERED_SIZES = (16, 24, 48, 64, 128, 256)

# Below 64 px the drawing's rim would be thinner than a pixel and the hands about a pixel wide or
# less, which renders as a faint blur. Like a font's hinting, the rendering widens them to at least
# these stroke widths in pixels; the rim's stroke is centred on the edge, so 2 shows one pixel.
SMALLEST_STROKE_PX = {"rim": 2.0, "long-hand": 1.5, "short-hand": 1.75}

# Colours, each fully opaque.
RED = (0xE0, 0x10, 0x10)
GREY = (0xC8, 0xC8, 0xC8)
FACE = (0xFA, 0xFA, 0xF7)
BLACK = (0x10, 0x10, 0x10)
BLUE = (0x10, 0x20, 0x80)

# Hands as (angle in degrees counter-clockwise from pointing right, length, half-width), in units
# of half the face.
SHORT_HAND = (170.0, 0.48, 0.075)
LONG_HAND = (45.0, 0.72, 0.06)


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def pixel(size, x, y):
    """The colour of pixel (x, y), y downwards, of a size x size icon."""
    rim = max(1, round(size / 32))
    ring = max(2, round(size * 3 / 32))
    edge = min(x, y, size - 1 - x, size - 1 - y)
    if edge < rim:
        return RED
    if edge < rim + ring:
        return GREY
    # The hands, in coordinates where the face spans -1..1 and y points up.
    u = (x + 0.5) / size * 2 - 1
    v = 1 - (y + 0.5) / size * 2
    for colour, (angle, length, half_width) in ((BLUE, LONG_HAND), (BLACK, SHORT_HAND)):
        a = math.radians(angle)
        if distance_to_segment(u, v, 0, 0, length * math.cos(a), length * math.sin(a)) <= max(
                half_width, 1.0 / size):
            return colour
    return FACE


def draw(size):
    return [[pixel(size, x, y) for x in range(size)] for y in range(size)]


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(v for c in row for v in c) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hinting(svg, size):
    """A stylesheet that widens the strokes named in SMALLEST_STROKE_PX to their smallest widths
    at size x size pixels, or an empty one where the drawing is wide enough already."""
    root = ET.parse(svg).getroot()
    units_per_pixel = float(root.get("viewBox").split()[2]) / size
    rules = []
    for element in root.iter():
        smallest = SMALLEST_STROKE_PX.get(element.get("id"))
        if smallest is not None and float(element.get("stroke-width")) < smallest * units_per_pixel:
            rules.append(f"#{element.get('id')} {{ stroke-width: {smallest * units_per_pixel:g} }}")
    return "\n".join(rules) + "\n"


def render(svg, size, path):
    with tempfile.NamedTemporaryFile("w", suffix=".css") as css:
        css.write(hinting(svg, size))
        css.flush()
        try:
            subprocess.run(["rsvg-convert", "--stylesheet", css.name, "--width", str(size),
                            "--height", str(size), "--output", str(path), str(svg)], check=True)
        except FileNotFoundError:
            sys.exit("make-icons.py: rsvg-convert is missing (apt-get install librsvg2-bin)")


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE
    write_png(out / f"velmora-{PIXEL_DESIGN_SIZE}.png", draw(PIXEL_DESIGN_SIZE))
    for size in RENDERED_SIZES:
        render(HERE / "velmora.svg", size, out / f"velmora-{size}.png")


if __name__ == "__main__":
    main()
