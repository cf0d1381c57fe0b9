#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Takes the README's screenshot: the real program, frame and title bar included, on a private X
# desktop (scripts/with-desktop.sh), on a faked clock started at true 16:44:59 so that its first
# tick reads 16:45:00, which it shows as 17:00:00.
#
#   scripts/docs-screenshot.sh PATH/TO/velmora OUTPUT_DIR     -> OUTPUT_DIR/window.png
#
# The committed picture is made with OUTPUT_DIR=docs/images.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ ${1:-} != --on-desktop ]]; then
    [[ $# -eq 2 ]] || { echo "usage: $0 PATH/TO/velmora OUTPUT_DIR" >&2; exit 2; }
    [[ -x $1 ]] || { echo "$0: $1 is not an executable" >&2; exit 2; }
    exec "$here/with-desktop.sh" --screen 1024x768 "$0" --on-desktop "$(realpath "$1")" "$2"
fi
velmora=$2
out=$3
# shellcheck source-path=SCRIPTDIR source=lib/clock-window.sh
source "$here/lib/clock-window.sh"
# shellcheck source-path=SCRIPTDIR source=lib/cleanup.sh
source "$here/lib/cleanup.sh"
faketime_lib=$(faketime_library)
mkdir -p "$out"
work=
temp_dir work velmora-screenshot
pid=
stop_at_exit pid

env LC_ALL=C LD_PRELOAD="$faketime_lib" FAKETIME='@2026-12-14 16:44:59' "$velmora" \
    >"$work/stdout" 2>"$work/stderr" &
# shellcheck disable=SC2034 # stop_at_exit reads it by name at exit
pid=$!
# shellcheck disable=SC2119 # find_clock_window's arguments are optional
wid=$(find_clock_window) || { echo "$0: no window appeared" >&2; cat "$work/stderr" >&2; exit 1; }

# The window's frame on the screen, from the client's place and the frame's extents.
read -r x y < <(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {print x, $NF}')
read -r w h < <(xwininfo -id "$wid" | awk '/^  Width:/ {w = $2} /^  Height:/ {print w, $2}')
read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
frame="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"

# The first picture with red text in it is the first tick's, 17:00:00.
for _ in $(seq 50); do
    import -window root -crop "$frame" +repage "$work/window.png"
    (($(red_pixels "$work/window.png") > 500)) && break
    sleep 0.1
done
(($(red_pixels "$work/window.png") > 500)) || { echo "$0: the window shows no time" >&2; exit 1; }
mv "$work/window.png" "$out/window.png"
echo "wrote $out/window.png ($frame, frame extents $left $right $top $bottom)"
