#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program maximised on a real desktop (run inside scripts/with-desktop.sh, on a screen of
# 2560 x 1440): the label is laid out from the window's outer size, the client area plus the frame
# that the window manager reports now. openbox draws a thinner frame around a maximised window
# (0, 0, 19, 0 instead of 1, 1, 20, 5), and it publishes the new frame just after the new size; a
# program that keeps the frame it read with the size lays a maximised window out a few pixels too
# large, and stays so. That happens most often when the window is maximised as soon as it appears,
# so each start here maximises it then.
#
# A window resized to the same outer size as the maximised one (2560 x 1440) gives the reference
# pictures; in each of ten maximised starts the window must show one of them, to the pixel, over the
# part of the client area that both have. Every start runs a faked clock from the same moment, so
# the starts show the same times in turn; the reference window is watched for several seconds, so
# that each start has seconds in common with it.
#
#   maximised-window.sh PATH/TO/velmora
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"

starts=${VELMORA_MAXIMISED_STARTS:-10}
screen_w=2560
screen_h=1440
same_clock=(LD_PRELOAD="$faketime_lib" FAKETIME="@2026-12-14 07:00:10" TZ=UTC LC_ALL=C)

# frame: the window manager's frame extents as "left right top bottom", empty until it has framed
# the window.
frame() {
    xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,
}

# outer: the client size plus the frame now, as "WxH".
outer() {
    local w h left=0 right=0 top=0 bottom=0
    read -r left right top bottom < <(frame) || true
    w=$(xwininfo -id "$wid" | awk '/^  Width:/ {print $2}')
    h=$(xwininfo -id "$wid" | awk '/^  Height:/ {print $2}')
    echo "$((w + left + right))x$((h + top + bottom))"
}

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, for up to SECONDS.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# shellcheck disable=SC2317,SC2329 # called only through wait_for
framed() { [[ -n $(frame) ]]; }
# shellcheck disable=SC2317,SC2329 # called only through wait_for and maximised
fills_screen() { [[ $(outer) == "${screen_w}x$screen_h" ]]; }
# shellcheck disable=SC2317,SC2329 # called only through wait_for
maximised() {
    local state
    state=$(xprop -id "$wid" _NET_WM_STATE)
    [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] &&
        fills_screen
}

# picture: a hash of what the window shows now, over the part of the client area that the
# reference and a maximised window share.
picture() {
    xwd -silent -id "$wid" | convert xwd:- -crop "${common_w}x$common_h+0+0" +repage rgb:- | md5sum |
        cut -c 1-32
}

# text_box NAME: a screenshot NAME and the bounding box of its red text, as "WxH at X,Y".
text_box() {
    local bw bh bx by
    shot "$1"
    read -r bw bh bx by < <(red_box "$shots/$1.png" 2>/dev/null) || true
    echo "${bw:-?}x${bh:-?} at ${bx:-?},${by:-?}"
}

# --- the reference: a window resized so that its outer size is the screen's
launch reference "${same_clock[@]}" || finish
wait_for 10 framed || fail "reference: the window manager did not frame the window"
read -r left right top bottom < <(frame)
common_w=$((screen_w - left - right))
common_h=$((screen_h - top - bottom))
xdotool windowmove "$wid" 0 0 windowsize "$wid" "$common_w" "$common_h"
wait_for 5 fills_screen || fail "reference: the outer size is $(outer), expected ${screen_w}x$screen_h"
# The next tick fits the label to the new size; from then on each second shows a picture of its own.
sleep 1.5
declare -A reference=()
deadline=$((SECONDS + 8))
while ((SECONDS < deadline)); do
    reference[$(picture)]=1
    sleep 0.2
done
alive reference
echo "reference: client ${common_w}x$common_h (frame $left $right $top $bottom), outer $(outer), ${#reference[@]} pictures, text $(text_box reference)"
((${#reference[@]} >= 6)) || fail "reference: ${#reference[@]} pictures in 8 s, expected one a second"
stop

# --- maximised as soon as the window appears, again and again
wrong=0
for start in $(seq "$starts"); do
    name=maximised-$start
    launch "$name" "${same_clock[@]}" || continue
    wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
    wait_for 10 maximised || fail "$name: not maximised (outer $(outer), frame $(frame))"
    # Within a second a tick lays the label out for the maximised size, and the clock shows the
    # reference's seconds from then on. On a busy machine the first picture of the maximised window
    # has been seen to reach the screen only some four seconds after the maximise.
    matched=
    deadline=$((SECONDS + 7))
    while [[ -z $matched ]] && ((SECONDS < deadline)); do
        [[ -z ${reference[$(picture)]:-} ]] || matched=yes
    done
    alive "$name"
    echo "$name: outer $(outer), frame $(frame), text $(text_box "$name")"
    if [[ -z $matched ]]; then
        fail "$name: the maximised window never showed a picture of the reference's"
        wrong=$((wrong + 1))
    fi
    stop
done
echo "$wrong of $starts maximised starts differed from the reference"

finish
