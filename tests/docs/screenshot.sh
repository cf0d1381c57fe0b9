#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The README's screenshot script still makes a picture of the whole window, frame included, with the
# time in red where the layout puts it. Not compared byte for byte.
#
#   screenshot.sh SOURCE_DIR PATH/TO/velmora OUTPUT_DIR
set -euo pipefail
source_dir=$1
velmora=$2
out=$3
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$source_dir/scripts/lib/clock-window.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$source_dir/scripts/lib/checks.sh"

rm -rf "$out"
report=$(timeout 120 "$source_dir/scripts/docs-screenshot.sh" "$velmora" "$out")
echo "$report"
# The 662 x 598 client area inside openbox's frame, 1, 1, 20 and 5 pixels on Debian 12; on Debian
# 13 another title font makes the title bar 2 pixels shorter. So the picture is checked against
# the extents the window manager gave, and those extents against the picture's own pixels.
[[ $report =~ frame\ extents\ ([0-9]+)\ ([0-9]+)\ ([0-9]+)\ ([0-9]+)\) ]] ||
    { fail "the screenshot script gave no frame extents"; finish; }
left=${BASH_REMATCH[1]} right=${BASH_REMATCH[2]} top=${BASH_REMATCH[3]} bottom=${BASH_REMATCH[4]}
((left > 0 && right > 0 && bottom > 0 && top > bottom)) ||
    fail "no frame with a title bar around the window: extents $left, $right, $top, $bottom"
size=$(identify -format '%wx%h' "$out/window.png")
[[ $size == "$((662 + left + right))x$((598 + top + bottom))" ]] ||
    fail "the picture is $size, not the 662x598 window in its frame of $left, $right, $top, $bottom"
# The client area's edges are the window's white and the frame's pixels just outside them are
# all other colours: the frame lies where its extents say, all round the window.
not_white() {
    convert "$out/window.png" -crop "$1" +repage -fill black +opaque white \
        -format '%[fx:int(w*h*(1-mean)+0.5)]' info:
}
while read -r edge length inside outside; do
    (($(not_white "$inside") == 0)) || fail "the window's $edge edge ($inside) is not all white"
    (($(not_white "$outside") == length)) ||
        fail "the frame beside the window's $edge edge ($outside) is partly white"
done <<EDGES
top 662 662x1+$left+$top 662x1+$left+$((top - 1))
bottom 662 662x1+$left+$((top + 597)) 662x1+$left+$((top + 598))
left 598 1x598+$left+$top 1x598+$((left - 1))+$top
right 598 1x598+$((left + 661))+$top 1x598+$((left + 662))+$top
EDGES
# The red text's box in the client area: one line, centred 16 px + 0.45 of the outer width across,
# its middle about 0.45 of the outer height down.
read -r bw bh bx by < <(red_box "$out/window.png" "662x598+$left+$top") || true
bw=${bw:-0} bh=${bh:-0} bx=${bx:-0} by=${by:-0}
echo "text ${bw}x$bh at $bx,$by"
((bw > 300 && bh > 60 && bh < 130)) || fail "no single line of large text (${bw}x$bh)"
centre_x=$((bx + bw / 2))
centre_y=$((by + bh / 2))
((centre_x > 290 && centre_x < 325)) || fail "text centred at x $centre_x, expected about 315"
((centre_y > 255 && centre_y < 305)) || fail "text centred at y $centre_y, expected about 280"

finish
