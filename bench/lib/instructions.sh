#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# One Qt clock's instructions per tick under valgrind's callgrind, on a desktop of its own (run
# inside scripts/with-desktop.sh --screen 3840x2160): all of its threads' instructions over TICKS
# whole ticks at the default size, then again maximised. Instruction counts do not depend on what
# else runs, which the times of the other phases do. Prints "key value" lines.
#
#   instructions.sh NAME WORKDIR TICKS [unaligned]
#
# The counts are zeroed just after one repaint reaches the X server and dumped just after the
# TICKS-th repaint from there: both ends fall at the same point of a tick, so the span holds TICKS
# ticks' work whether the program idles between ticks or (slowed down some fifty times by
# valgrind) barely keeps up. What a tick draws depends on the time it shows (a clock that redraws
# only the changed digits does more when the minutes change; a digit's outline with curves costs
# more to fill than one of straight lines), so every run shows the same times: libfaketime moves
# the wall clock by a whole number of seconds (the phase within the second and the monotonic clock
# stay as they are) so that the first span starts at 10:09:05 and the second at 10:10:05. With 20
# ticks each holds two changes of the tens of seconds and none of the minutes: 1.1 changed digits
# a tick, against 1.12 on average over an hour. "unaligned" starts at once (the smoke run's few
# ticks), showing whatever time that is.
#
# Inside scripts/with-weston.sh the clock runs as a native Wayland client instead, and its
# repaints are its surface's commits as the compositor's timeline reports them (weston-debug
# timeline, "core_commit_damage"): the compositor's side, so the client runs exactly as it would
# without being watched. A Wayland window cannot be maximised from outside, so there it is
# measured at the default size only; BENCH_INSTRUCTION_SIZES=default does the same on X11.
# BENCH_CALLGRIND_OPTIONS adds options of callgrind's (bench/breakdown.sh reads the dumps itself).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/candidate.sh
source "$here/../../scripts/lib/candidate.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$here/../../scripts/lib/clock-window.sh"

name=$1 work=$2 ticks=$3
aligned=1
[[ ${4:-} == unaligned ]] && aligned=0
mkdir -p "$work"
: "${DESKTOP_SERVER_PID:?run inside scripts/with-desktop.sh or scripts/with-weston.sh}"
wayland=0
[[ -n ${WAYLAND_DISPLAY:-} && -z ${DISPLAY:-} ]] && wayland=1
sizes=${BENCH_INSTRUCTION_SIZES:-default max}
((wayland)) && sizes=default

counter_pid=
stop_at_exit counter_pid

# The first span starts at the first :05 of a minute that leaves half a minute for valgrind to
# start Qt (several seconds, more on a busy machine) and two ticks to settle.
now=$(date +%s)
first=$((now + 30 - (now + 30) % 60 + 5))
((first >= now + 30)) || first=$((first + 60))
of_day() { date -d "@$1" '+%H %M %S' | awk '{ print $1 * 3600 + $2 * 60 + $3 }'; }
offset=$((10 * 3600 + 9 * 60 + 5 - $(of_day "$first")))
start=candidate_start
((wayland)) && start=candidate_start_wayland
# shellcheck disable=SC2086 # the extra options are words of their own
BENCH_START_TIMEOUT=240 "$start" "$name" "$work" \
    env LD_PRELOAD="$(faketime_library)" \
    FAKETIME="$(printf '%+d' "$offset")" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" --dump-line=no \
    ${BENCH_CALLGRIND_OPTIONS:-}
# The repaints, one line each, counted as they come (the probe's `ticks` mode, or the compositor's
# timeline, where each commit is a line of its own).
: >"$work/repaints.txt"
if ((wayland)); then
    weston-debug -o "$work/repaints.txt" timeline 2>"$work/repaints.err" &
    repaints() { grep -c '"N":"core_commit_damage"' "$work/repaints.txt" || true; }
else
    "$BENCH_PROBE" ticks "$window" 100000 >>"$work/repaints.txt" 2>"$work/repaints.err" &
    repaints() { wc -l <"$work/repaints.txt"; }
fi
# shellcheck disable=SC2034 # stop_at_exit reads it by name at exit
counter_pid=$!

# wait_repaints N: until N repaints have been seen; a program that stops ticking ends the run.
wait_repaints() {
    local limit=$((SECONDS + 90 + 5 * ($1 - $(repaints))))
    while (($(repaints) < $1)); do
        ((SECONDS < limit)) || { echo "$name: $1 repaints not seen in time" >&2; exit 1; }
        kill -0 "$pid" 2>/dev/null || { echo "$name ended under callgrind" >&2; exit 1; }
        sleep 0.02
    done
}
# The instructions of the span that starts after the next repaint and ends TICKS repaints later.
span() {
    local label=$1 start dump shown
    while :; do
        start=$(($(repaints) + 1))
        wait_repaints "$start"
        now=$(date +%s)
        ((!aligned || (now >= first && now % 60 >= 5 && now % 60 <= 7))) && break
    done
    shown=$(date -d "@$((now + offset))" +%T)
    callgrind_control --zero "$pid" >>"$work/control.log" 2>&1
    wait_repaints $((start + ticks))
    callgrind_control --dump="$label" "$pid" >>"$work/control.log" 2>&1
    # Each dump is a file of its own, callgrind.out.N; its summary counts the instructions (Ir)
    # since the zero. The ticks are the calls of QBackingStore::flush, one per repaint of a Qt
    # widget, read off the call graph: repaints that a slowed-down program sends less than 300 ms
    # apart reach the probe as one, the calls are counted one by one. Function names are written
    # once, "(id) name", and then as "(id)" alone, in this dump or an earlier one.
    dump=$(grep -l "^desc: Trigger: dump $label\$" "$work"/callgrind.out.* | tail -n 1)
    [[ -n $dump ]] || { echo "$name: no callgrind dump for $label" >&2; exit 1; }
    mapfile -t dumps < <(printf '%s\n' "$work"/callgrind.out.[0-9]* | sort -V)
    awk -v l="$label" -v seen="$ticks" -v dump="$dump" '
        /^c?fn=\(/ {
            match($0, /\([0-9]+\)/); id = substr($0, RSTART, RLENGTH)
            rest = substr($0, RSTART + RLENGTH + 1)
            if (rest != "") fn[id] = rest
            if ($0 ~ /^cfn=/) callee = id
        }
        FILENAME == dump && /^calls=/ { split($0, c, /[= ]/); calls[callee] += c[2] }
        FILENAME == dump && /^summary:/ { ir = $2 }
        END {
            for (id in calls) if (index(fn[id], "QBackingStore::flush(") == 1) flushes += calls[id]
            printf "instructions_%s %d\nticks_%s %d\nrepaints_seen_%s %d\n", l, ir, l,
                (flushes > 0 ? flushes : seen), l, seen
        }' "${dumps[@]}"
    echo "shown_$label $shown"
}

# Two ticks to settle after the first paint, then the default size.
wait_repaints 2
span default
[[ $sizes == *max* ]] || exit 0

wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
# The relayout and the first full repaint at the new size come with the next tick or two.
wait_repaints $(($(repaints) + 3))
read -r width height < <(xwininfo -id "$window" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2}
    END {print w, h}')
echo "max_width $width"
echo "max_height $height"
span max
