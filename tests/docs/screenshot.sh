#!/usr/bin/env bash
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
timeout 120 "$source_dir/scripts/docs-screenshot.sh" "$velmora" "$out"
# 662 x 598 inside openbox's frame of 1, 1, 20 and 5 pixels.
size=$(identify -format '%wx%h' "$out/window.png")
[[ $size == 664x623 ]] || fail "the picture is $size, expected the framed window's 664x623"
# The red text's box in the client area: one line, centred 16 px + 0.45 of the outer width across,
# its middle about 0.45 of the outer height down.
read -r bw bh bx by < <(red_box "$out/window.png" 662x598+1+20) || true
bw=${bw:-0} bh=${bh:-0} bx=${bx:-0} by=${by:-0}
echo "text ${bw}x$bh at $bx,$by"
((bw > 300 && bh > 60 && bh < 130)) || fail "no single line of large text (${bw}x$bh)"
centre_x=$((bx + bw / 2))
centre_y=$((by + bh / 2))
((centre_x > 290 && centre_x < 325)) || fail "text centred at x $centre_x, expected about 315"
((centre_y > 255 && centre_y < 305)) || fail "text centred at y $centre_y, expected about 280"

finish
