#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""Writes the clock's icon renditions next to this script (or into OUT_DIR).

The picture: a square face, near white inside a light grey ring and a red rim, with a short black
hand pointing left and slightly up and a longer dark blue hand pointing up and to the right at
about 45 degrees. It comes in two drawings:

- velmora-32.xpm, the 32 x 32 pixel design as text, one character a pixel (five opaque colours, a
  one-pixel rim). ImageMagick's convert writes it as velmora-32.png, which the program's window
  carries exactly. It is drawn at that size only; no other size is scaled from it.
- velmora.svg, drawn by hand, the same picture as shapes for any other size. Every other PNG size
  is rendered from it with rsvg-convert (Debian's librsvg2-bin).

    python3 resources/icons/make-icons.py [OUT_DIR]

The PNGs are committed, so that building the program needs no renderer; a test renders them afresh
and compares.
"""

import pathlib
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = pathlib.Path(__file__).resolve().parent
PIXEL_DESIGN_SIZE = 32
RENDERED_SIZES = (16, 24, 48, 64, 128, 256)

# Below 64 px the drawing's rim would be thinner than a pixel and the hands about a pixel wide or
# less, which renders as a faint blur. Like a font's hinting, the rendering widens them to at least
# these stroke widths in pixels; the rim's stroke is centred on the edge, so 2 shows one pixel.
SMALLEST_STROKE_PX = {"rim": 2.0, "long-hand": 1.5, "short-hand": 1.75}


def run(tool, package, *args):
    try:
        subprocess.run([tool, *args], check=True)
    except FileNotFoundError:
        sys.exit(f"make-icons.py: {tool} is missing (apt-get install {package})")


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
        run("rsvg-convert", "librsvg2-bin", "--stylesheet", css.name, "--width", str(size),
            "--height", str(size), "--output", str(path), str(svg))


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE
    # Without -strip, convert would stamp the file with the times it was written.
    run("convert", "imagemagick", str(HERE / f"velmora-{PIXEL_DESIGN_SIZE}.xpm"), "-strip",
        f"PNG24:{out / f'velmora-{PIXEL_DESIGN_SIZE}.png'}")
    for size in RENDERED_SIZES:
        render(HERE / "velmora.svg", size, out / f"velmora-{size}.png")


if __name__ == "__main__":
    main()
