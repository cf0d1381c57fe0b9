#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program as a native Wayland client: on a headless weston of its own (CPU renderer, no
# display needed), with QT_QPA_PLATFORM=wayland, it maps a top-level window with its caption and
# its application id, draws the time in red, and the time changes from one second to the next.
# weston's debug protocol supplies both signals: the scene graph names each window with its title
# and app id, and the screenshooter reads back what the compositor composed.
#
#   wayland-window.sh PATH/TO/velmora APP_ID
set -euo pipefail
velmora=$1
app_id=$2
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/clock-window.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/weston.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/weston.sh"
faketime_lib=$(faketime_library)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/cleanup.sh"

work=
temp_dir work velmora-wayland
weston_pid=
pid=
stop_at_exit weston_pid
stop_at_exit pid

unset DISPLAY
start_weston "$work" velmora-test 1024 768 1 "$work/weston.log"

env QT_QPA_PLATFORM=wayland LC_ALL=C LD_PRELOAD="$faketime_lib" FAKETIME='@2026-12-14 16:44:58' \
    "$velmora" >"$work/stdout" 2>"$work/stderr" &
pid=$!

# The view line of our window in the scene graph, and the position line that follows it.
window="top-level window '$clock_caption' of $app_id"
view=
for _ in $(seq 40); do
    view=$(timeout 5 weston-debug scene-graph 2>/dev/null | grep -F -A1 "$window" || true)
    [[ -n $view ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
done
if [[ -z $view ]]; then
    fail "no top-level window '$window' in weston's scene graph"
    cat "$work/stderr" >&2
    finish
fi
echo "$view"
read -r x1 y1 x2 y2 < <(sed -n 's/.*position: (\(-*[0-9]*\), \(-*[0-9]*\)) -> (\(-*[0-9]*\), \(-*[0-9]*\)).*/\1 \2 \3 \4/p' <<<"$view")
window_area="$((x2 - x1))x$((y2 - y1))+$x1+$y1"

# shot NAME: what the compositor shows of the window now.
shot() {
    local before
    before=$(find "$work" -maxdepth 1 -name 'wayland-screenshot-*.png' | wc -l)
    (cd "$work" && timeout 10 weston-screenshooter) || { fail "weston-screenshooter failed"; return; }
    local file
    file=$(find "$work" -maxdepth 1 -name 'wayland-screenshot-*.png' -newer "$work/weston.log" |
        sort | tail -n 1)
    [[ -n $file && $(find "$work" -maxdepth 1 -name 'wayland-screenshot-*.png' | wc -l) -gt $before ]] ||
        { fail "no screenshot"; return; }
    convert "$file" -crop "$window_area" +repage "$work/$1.png"
    rm -f "$file"
}

sleep 2.5
shot first
sleep 1.1
shot second
if [[ -f $work/first.png && -f $work/second.png ]]; then
    for name in first second; do
        red=$(red_pixels "$work/$name.png")
        echo "$name: $red red pixels"
        ((red > 1000)) || fail "the $name picture shows no red time"
    done
    expect_pixels different "the window a second later" "$work/first.png" "$work/second.png"
fi
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
[[ ! -s $work/stderr ]] || { echo "stderr:"; cat "$work/stderr"; }

finish
