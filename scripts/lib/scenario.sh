# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Helpers for the tests of the real program on a private desktop, sourced by the scenario scripts in
# tests/e2e (which run inside scripts/with-desktop.sh) with the scenario's arguments, `source
# scripts/lib/scenario.sh "$@"`: the first is the executable, which sets `velmora`. A scenario that
# times the repaints sets `xprobe` to the X probe's path (tests/tools). Each scenario starts the
# clock with `launch`, looks at it and ends it with `stop` or `close_clock`; failures are counted by
# `fail` and reported by `finish` (scripts/lib/checks.sh).

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$(dirname "${BASH_SOURCE[0]}")/clock-window.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$(dirname "${BASH_SOURCE[0]}")/cleanup.sh"
velmora=${1:?usage: SCENARIO PATH/TO/velmora [ARGUMENT...]}
faketime_lib=$(faketime_library)
shots=${VELMORA_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
# shellcheck disable=SC2034 # read by finish
checks_note="screenshots in $shots"
pid=
wid=

stop() {
    if [[ -n $pid ]]; then
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    pid=
    wid=
}
on_exit stop

# launch NAME ENV...: starts the clock with the given environment (after `env`), its output in
# $shots/NAME.out and NAME.err, and waits for its window. Sets pid and wid.
launch() {
    local name=$1
    shift
    env "$@" "${velmora:?}" >"$shots/$name.out" 2>"$shots/$name.err" &
    pid=$!
    wid=$(find_clock_window 20 "$pid") || {
        fail "$name: no window appeared"
        stop
        return 1
    }
}

# use_faked_clock: sets the array `faked_clock` to the environment of a clock faked by
# libfaketime: the real clock plus the offset in seconds in the file `clock` ("+N" or "-N", written
# by set_wall_clock; kept with the screenshots), read afresh at every reading, so that writing the
# file moves the wall clock while the program runs. The monotonic clock stays real, as it does when
# a real wall clock is set.
use_faked_clock() {
    clock=$shots/faked-clock-offset
    : >"$clock"
    # shellcheck disable=SC2034 # read by the scenario scripts
    faked_clock=(LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$clock" FAKETIME_NO_CACHE=1
        FAKETIME_DONT_FAKE_MONOTONIC=1)
}

# alive NAME: the program is still running.
alive() {
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended ($(cat "$shots/$1.err" 2>/dev/null))"
}

# shot NAME: a screenshot of the window's client area as $shots/NAME.png.
shot() {
    import -window "$wid" "$shots/$1.png"
}

# expect_time NAME PATTERN: the time shown now matches the extended regular expression PATTERN.
expect_time() {
    local text
    shot "$1"
    text=$(read_time "$shots/$1.png")
    echo "$1: shows '$text' (expected ${2//|/ or })"
    [[ $text =~ ^($2)$ ]] || fail "$1: shows '$text', expected ${2//|/ or }"
}

# now_real: the real time in seconds since the epoch, with milliseconds.
now_real() {
    date +%s.%3N
}

# set_wall_clock FILE ZONE "YYYY-MM-DD hh:mm:ss" [FRACTION]: moves the faked wall clock
# (use_faked_clock) to that local time at the next real moment FRACTION (0 unless given, e.g.
# 0.5) into a second, and prints that real moment in seconds since the epoch. The faked clock is
# the real one plus the offset written to FILE, so its seconds turn FRACTION into the real ones.
set_wall_clock() {
    local target now at
    target=$(TZ=$2 date -d "$3" +%s)
    now=$(date +%s.%N)
    at=$(awk -v n="$now" -v f="${4:-0}" 'BEGIN { a = int(n) + f; if (a - n < 0.05) a += 1; printf "%.3f", a }')
    sleep "$(awk -v n="$now" -v a="$at" 'BEGIN { printf "%.3f", a - n }')"
    awk -v t="$target" -v a="$at" 'BEGIN { printf "%+.3f\n", t - a }' >"$1"
    awk -v a="$at" 'BEGIN { x = a + 0; print (x == int(x)) ? int(x) : sprintf("%.3f", x) }'
}

# repaints SECONDS: watches the window for SECONDS (whole) and prints, one a line, the real time
# of each of its repaints in seconds since the epoch, with microseconds: when the X server's first
# DAMAGE event of the repaint reached the X probe.
repaints() {
    "${xprobe:?the X probe is needed to time the repaints}" repaints "$(printf '%x' "$wid")" "$1"
}

# picture_changes SECONDS: the repaints over SECONDS, one a line, in milliseconds of real time.
# Outside the skew window every tick draws a new second, so each change is a tick.
picture_changes() {
    repaints "$1" | awk '{ printf "%.0f\n", $1 * 1000 }'
}

# expect_ticks_on_wall_seconds NAME OFFSET MOVED_AT NEW_OFFSET [SKEWED] < CHANGES: the picture changes
# (picture_changes) are ticks on the faked wall clock, which is the real one plus OFFSET seconds
# until the real moment MOVED_AT and plus NEW_OFFSET after it: each lands early in a second of the
# wall clock (within 250 ms after it, room for a loaded machine's lag), except the first after
# MOVED_AT, which may come at once; no second of the wall clock has two; and no gap between ticks
# is much over a second (1150 ms). With SKEWED set (the new time is in the skew window, where the
# shown time runs fast), the tick after the one that came at once may fall in the same shown second
# and draw nothing, so the gap after that one may be half a second longer.
expect_ticks_on_wall_seconds() {
    local name=$1 report
    report=$(awk -v old="$2" -v moved="$3" -v new="$4" -v skewed="${5:-}" '
        {
            real = $1; after = real >= moved * 1000
            wall = real + (after ? new : old) * 1000
            second = int(wall / 1000); phase = wall - second * 1000
            first_after = after && !seen_after; if (after) seen_after = 1
            printf "%d%s ", phase, first_after ? "*" : ""
            if (!first_after && phase > 250) bad = bad sprintf(" a tick %d ms after the second;", phase)
            if (NR > 1 && after == previous_after && second == previous_second) bad = bad " two ticks in one second;"
            limit = 1150 + (previous_first_after && skewed != "" ? 500 : 0)
            if (NR > 1 && real - previous_real > limit) bad = bad sprintf(" %d ms without a tick;", real - previous_real)
            previous_real = real; previous_second = second; previous_after = after
            previous_first_after = first_after
        }
        END { if (NR < 2) bad = " the picture hardly changed"; print "\n:" bad }')
    echo "$name: ticks' phase on the wall clock (ms; * the first after the change): $(head -n 1 <<<"$report")"
    [[ $(tail -n 1 <<<"$report") == : ]] || fail "$name:$(tail -n 1 <<<"$report" | cut -c 2-)"
}

# cpu_ticks: the program's CPU time so far, in clock ticks (user + system, all threads).
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$pid/stat"
}
