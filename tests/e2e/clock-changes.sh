#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program while its wall clock changes under it (run inside scripts/with-desktop.sh): the
# wall clock set forward into and out of the skew window, back, and across midnight; the two
# daylight-saving changes of Europe/Berlin lived through; and the process stopped and continued.
# After each change the next tick shows the rule applied to the new time, read back from the
# window with OCR, and the ticks land on the whole seconds of the new wall time: one may come at
# once, then each early in a second, never two in one second, never much more than a second apart.
# Each change moves the wall clock half a second off the phase of its seconds before, so that the
# ticks have to find the new whole seconds.
#
#   clock-changes.sh PATH/TO/velmora PATH/TO/velmora-xprobe
set -euo pipefail

xprobe=$2
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"

use_faked_clock

# faked_epoch ZONE "LOCAL TIME" AT NOW: the faked epoch at real time NOW when the clock was set to
# LOCAL TIME at real second AT.
faked_epoch() {
    awk -v t="$(TZ=$1 date -d "$2" +%s)" -v a="$3" -v n="$4" 'BEGIN { printf "%.3f", t + n - a }'
}

# check_after NAME ZONE "LOCAL TIME" AT: what the window shows now, against the rule applied to
# the faked wall clock over the last tick's possible sampling moments: from 1.1 s before the
# screenshot to its end (the ticks land on the faked clock's whole seconds, so one may come while
# the screenshot is taken).
check_after() {
    local before after from to text expected
    before=$(now_real)
    shot "$1"
    after=$(now_real)
    to=$(faked_epoch "$2" "$3" "$4" "$after")
    from=$(awk -v t="$(faked_epoch "$2" "$3" "$4" "$before")" -v t0="$(TZ=$2 date -d "$3" +%s)" \
        'BEGIN { f = t - 1.1; printf "%.3f", f < t0 ? t0 : f }')
    text=$(read_time "$shots/$1.png")
    expected=$(shown_between "$2" "$from" "$to")
    echo "$1: shows '$text' (expected ${expected//|/ or })"
    [[ $text =~ ^($expected)$ ]] || fail "$1: shows '$text', expected ${expected//|/ or }"
}

# jump NAME ZONE "LOCAL TIME": moves the wall clock while the ticks are watched, half a second
# after the turn of its seconds before; the ticks since land on the new wall time's whole seconds
# and show the rule applied to it (checked at least 2.1 s after the move, so the second after
# LOCAL TIME or a later one must show). Sets `moved_at` to the real moment of the move.
jump() {
    local name=$1 zone=$2 when=$3 watcher offset fraction skewed=
    # The watch sees some of the skew window.
    local clock_time=$((10#$(TZ=$zone date -d "$when" +%H%M%S)))
    ((clock_time >= 85955 && clock_time < 180000)) && skewed=yes
    offset=$(cat "$clock")
    # The faked seconds turn where the real ones are -offset into a second.
    fraction=$(awk -v o="$offset" 'BEGIN { f = o - int(o); if (f < 0) f += 1; print (f > 0.25 && f < 0.75) ? 0 : 0.5 }')
    picture_changes 4 >"$shots/$name-changes.txt" &
    watcher=$!
    sleep 0.8
    moved_at=$(set_wall_clock "$clock" "$zone" "$when" "$fraction")
    wait "$watcher"
    alive "$name"
    expect_ticks_on_wall_seconds "$name" "$offset" "$moved_at" "$(cat "$clock")" "$skewed" \
        <"$shots/$name-changes.txt"
    check_after "$name" "$zone" "$when" "$moved_at"
}

# --- the wall clock set while the program runs, in one run
start_at=$(set_wall_clock "$clock" UTC "2026-12-14 08:59:50")
launch clock-moves LC_ALL=C TZ=UTC "${faked_clock[@]}"
sleep 2.2
check_after clock-moves-start UTC "2026-12-14 08:59:50" "$start_at"
jump forward-into-window UTC "2026-12-14 16:44:58"
jump forward-out-of-window UTC "2026-12-14 18:00:05"
jump back-into-window UTC "2026-12-14 12:00:00"
jump back-out-of-window UTC "2026-12-14 07:30:00"
jump to-midnight UTC "2026-12-14 23:59:59"
sleep 1.5
check_after past-midnight UTC "2026-12-14 23:59:59" "$moved_at"

# --- stopped for five seconds and continued: the next tick comes within a tick or so and shows
# the time of now, and the ticks after it are back on the whole seconds instead of making up for
# the missed ones.
kill -STOP "$pid"
sleep 5
kill -CONT "$pid"
continued=$(now_real)
picture_changes 4 >"$shots/continued-changes.txt"
alive continued
first=$(head -n 1 "$shots/continued-changes.txt")
echo "continued: first tick $(awk -v f="${first:-0}" -v c="$continued" 'BEGIN { print int(f - c * 1000) }') ms after SIGCONT"
{ [[ -n $first ]] && awk -v f="$first" -v c="$continued" 'BEGIN { exit !(f - c * 1000 < 2000) }'; } ||
    fail "continued: no tick within 2 s"
expect_ticks_on_wall_seconds continued "$(cat "$clock")" "$continued" "$(cat "$clock")" \
    <"$shots/continued-changes.txt"
check_after continued UTC "2026-12-14 23:59:59" "$moved_at"
stop

# --- the daylight-saving changes of Europe/Berlin, lived through: the wall clock jumps an hour
# forward and back, and the skew window opens at 09:00 wall time on both days.
set_wall_clock "$clock" Europe/Berlin "2026-03-29 01:59:50" >/dev/null
launch daylight-saving LC_ALL=C TZ=Europe/Berlin "${faked_clock[@]}"
sleep 1.5
jump spring-forward Europe/Berlin "2026-03-29 01:59:59"
jump spring-window-opens Europe/Berlin "2026-03-29 08:59:59"
jump spring-window-closes Europe/Berlin "2026-03-29 17:59:59"
jump fall-back Europe/Berlin "2026-10-25 02:59:59 +0200"
jump fall-window-opens Europe/Berlin "2026-10-25 08:59:59"
jump fall-window-closes Europe/Berlin "2026-10-25 17:59:59"
stop

finish
