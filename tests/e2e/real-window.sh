#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program on a real desktop (run inside scripts/with-desktop.sh): caption, the icon at
# every size drawn, the time in red where and as large as the layout puts it, at the default size,
# after a resize, in a 12-hour locale and at a scale factor of 2; and closing through the window
# manager ends it with status 0. Screenshots are left in $VELMORA_SHOTS when that is set.
#
#   real-window.sh PATH/TO/velmora
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"

# start ENV...: starts the clock at true 16:44:58 on a faked clock that runs on.
start() {
    launch velmora LD_PRELOAD="$faketime_lib" FAKETIME='@2026-12-14 16:44:58' "$@"
}

# Client size and frame extents of the window, as "W H left right top bottom".
geometry() {
    local w h extents
    w=$(xwininfo -id "$wid" | awk '/^  Width:/ {print $2}')
    h=$(xwininfo -id "$wid" | awk '/^  Height:/ {print $2}')
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    echo "$w $h ${extents:-0 0 0 0}"
}

# near NAME ACTUAL EXPECTED TOLERANCE
near() {
    awk -v a="$2" -v e="$3" -v t="$4" 'BEGIN { exit !(a >= e - t && a <= e + t) }' ||
        fail "$1 is $2, expected $3 +- $4"
}

# check_layout NAME LINES: the text's box against what the layout gives for the current size.
check_layout() {
    local name=$1 lines=$2 w h left right top bottom bw bh bx by
    read -r w h left right top bottom < <(geometry)
    local outer_w=$((w + left + right)) outer_h=$((h + top + bottom))
    import -window "$wid" "$shots/$name.png"
    read -r bw bh bx by < <(red_box "$shots/$name.png") || true
    [[ -n ${bh:-} && $bh -gt 1 ]] || { fail "$name: no red text"; return; }
    echo "$name: client ${w}x$h, outer ${outer_w}x$outer_h, text ${bw}x$bh at $bx,$by"
    # The em is a fifth of the outer width; digits stand about 0.72 em high.
    local em digit
    em=$(awk -v w="$outer_w" 'BEGIN { print w / 5 }')
    digit=$(awk -v em="$em" 'BEGIN { print 0.716 * em }')
    # The label's centre is 16 px + 0.45 x the outer width across.
    near "$name: text centre x" "$((bx + bw / 2))" "$(awk -v w="$outer_w" 'BEGIN { print 16 + 0.45 * w }')" \
        "$(awk -v em="$em" 'BEGIN { print 0.1 * em + 4 }')"
    # The first line's digits sit about half-way down the label, 0.45 x the outer height.
    near "$name: first line's middle" "$(awk -v y="$by" -v d="$digit" 'BEGIN { print y + d / 2 }')" \
        "$(awk -v h="$outer_h" 'BEGIN { print 0.45 * h }')" "$(awk -v em="$em" 'BEGIN { print 0.15 * em + 4 }')"
    if [[ $lines == 1 ]]; then
        near "$name: digit height" "$bh" "$digit" "$(awk -v d="$digit" 'BEGIN { print 0.1 * d + 2 }')"
    else
        # A second line: the designator, whole and inside the window.
        awk -v b="$bh" -v d="$digit" 'BEGIN { exit !(b > 1.8 * d) }' || fail "$name: no second line"
        ((by + bh < h)) || fail "$name: second line cut off at the bottom"
    fi
}

# --- the default window in a 24-hour locale
start LC_ALL=C
caption=$(xprop -id "$wid" _NET_WM_NAME 2>&1)
[[ $caption == *"\"$clock_caption\""* ]] || fail "caption: xprop says '$caption'"
# The window carries the icon at every size drawn, each exactly as committed: the 32 x 32 pixel
# design among them, not scaled from another size.
icons=$(dirname "${BASH_SOURCE[0]}")/../../resources/icons
if sizes=$("$(dirname "${BASH_SOURCE[0]}")/window-icons.py" "$wid" "$shots/window-icons"); then
    sizes=$(sort -n <<<"$sizes" | xargs)
    [[ $sizes == "16x16 24x24 32x32 48x48 64x64 128x128 256x256" ]] || fail "window icon sizes: $sizes"
    for size in $sizes; do
        expect_pixels alike "the $size window icon against velmora-${size%x*}.png" \
            "$shots/window-icons/icon-$size.ppm" "$icons/velmora-${size%x*}.png"
    done
else
    fail "no window icon"
fi
read -r w h _ < <(geometry)
[[ "$w $h" == "662 598" ]] || fail "client area is ${w}x$h, expected 662x598"
sleep 2.5
check_layout default 1

# --- a resize reaches the label within a second
xdotool windowsize "$wid" 1100 400
sleep 2.2
check_layout resized-wide 1
xdotool windowsize "$wid" 500 700
sleep 2.2
check_layout resized-narrow 1

# --- closing through the window manager ends the program with status 0
# shellcheck disable=SC2119 # close_clock's arguments are optional
close_clock
[[ ! -s $shots/velmora.err ]] || { echo "stderr:"; cat "$shots/velmora.err"; }

# --- a 12-hour locale: the designator moves to a second line instead of being clipped
start LC_ALL=en_US.UTF-8
sleep 2.5
check_layout en_US 2
stop

# --- at a scale factor of 2 the text keeps its proportions to the window
start LC_ALL=C QT_SCALE_FACTOR=2
sleep 2.5
check_layout scaled 1
stop

finish
