#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# One Qt clock in one session, side by side with the other lanes of its scale (run inside
# scripts/with-desktop.sh for X11 or scripts/with-weston.sh for native Wayland, which give the
# display server's pid): its CPU and its server's per tick, and its wake-ups thread by thread,
# over a span that starts at the same wall-clock time in every lane, so that all of them share
# whatever the machine does meanwhile. On Wayland it then starts the clock again with
# WAYLAND_DEBUG=1 and reads, from what the client sent and received, when each repaint was
# committed against the wall clock's second, the damage it sent, and the events that woke it. The
# protocol log costs the client CPU, so none of the CPU figures comes from that second run.
# Prints "key value" lines.
#
#   session.sh NAME WORKDIR SCALE MEASURE_AT SECONDS TRACE_AT TRACE_SECONDS
#
# MEASURE_AT and TRACE_AT are wall-clock times (seconds since the epoch): the measured span is
# [MEASURE_AT, MEASURE_AT + SECONDS]; the traced one [TRACE_AT, TRACE_AT + TRACE_SECONDS], with
# the second client started as soon as the measured span ends. Fails loudly when the window is
# not 662 x 598 logical pixels, SCALE device pixels each.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/candidate.sh
source "$here/../../scripts/lib/candidate.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/threads.sh
source "$here/../../scripts/lib/threads.sh"

name=$1 work=$2 scale=$3 measure_at=$4 seconds=$5 trace_at=$6 trace_seconds=$7
mkdir -p "$work"
: "${DESKTOP_SERVER_PID:?run inside scripts/with-desktop.sh or scripts/with-weston.sh}"
server=$DESKTOP_SERVER_PID
wayland=0
[[ -n ${WAYLAND_DISPLAY:-} && -z ${DISPLAY:-} ]] && wayland=1

start() {
    if ((wayland)); then candidate_start_wayland "$name" "$work" "$@"; else candidate_start "$name" "$work" "$@"; fi
}
sleep_until() {
    local left
    left=$(awk -v t="$1" -v n="$EPOCHREALTIME" 'BEGIN { d = t - n; print (d > 0 ? d : 0) }')
    sleep "$left"
}

# The window's size in device pixels: on X11 the client window itself; on Wayland the window's
# opaque region in the scene graph (Qt makes it the client area, without the decorations it draws
# around it), which is in logical pixels, times the output's scale.
device_size() {
    if ((wayland)); then
        local output_scale
        output_scale=$(weston_output_scale)
        weston_view "$window" | sed -n 's/.*\[opaque: (\(-*[0-9]*\), \(-*[0-9]*\)) -> (\(-*[0-9]*\), \(-*[0-9]*\))\].*/\1 \2 \3 \4/p' |
            awk -v s="${output_scale:-0}" 'NR == 1 { print ($3 - $1) * s, ($4 - $2) * s }'
    else
        xwininfo -id "$window" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}'
    fi
}
check_size() {
    local width height
    # No size at all (no window) is reported below with the rest, not ended on silently.
    read -r width height < <(device_size) || true
    echo "width_px ${width:-0}"
    echo "height_px ${height:-0}"
    if [[ ${width:-0} != $((662 * scale)) || ${height:-0} != $((598 * scale)) ]]; then
        echo "$name: the window is ${width:-?} x ${height:-?} device pixels, not" \
            "$((662 * scale)) x $((598 * scale)) (662 x 598 at a scale of $scale)" >&2
        exit 1
    fi
}

start
check_size
sleep_until "$measure_at"
threads "$pid" >"$work/client-0" && threads "$server" >"$work/server-0"
t0=$EPOCHREALTIME
sleep_until "$((measure_at + seconds))"
threads "$pid" >"$work/client-1" && threads "$server" >"$work/server-1"
t1=$EPOCHREALTIME
kill -0 "$pid" 2>/dev/null || { echo "$name ended while it was measured" >&2; exit 1; }
read -r client wakeups < <(growth "$work/client-0" "$work/client-1")
read -r server_ns _ < <(growth "$work/server-0" "$work/server-1")
# One tick a second: a figure per second is one per tick.
awk -v c="$client" -v s="$server_ns" -v w="$wakeups" -v t0="$t0" -v t1="$t1" 'BEGIN {
        t = t1 - t0
        printf "cpu_client %.1f\ncpu_server %.1f\nwakeups %.3f\nmeasured_s %.3f\n",
            c / t / 1000, s / t / 1000, w / t, t }'
growth_by_thread "$pid" "$work/client-0" "$work/client-1" | sort |
    awk -v t0="$t0" -v t1="$t1" '{ printf "wakeups_thread_%s %.3f\n", $1, $2 / (t1 - t0) }'

((wayland)) || exit 0

# The second run, with the protocol log; the reference reading of the wall clock (the log's
# stamps are the wall clock cut short, wayland_trace.py says how) is taken as the span begins.
candidate_stop
start env WAYLAND_DEBUG=1
check_size >/dev/null
sleep_until "$trace_at"
threads "$pid" >"$work/trace-0"
span0=$EPOCHREALTIME
sleep_until "$((trace_at + trace_seconds))"
threads "$pid" >"$work/trace-1"
span1=$EPOCHREALTIME
kill -0 "$pid" 2>/dev/null || { echo "$name ended while it was traced" >&2; exit 1; }
traced=$pid
candidate_stop
us() { echo "${1/./}"; }
python3 "$here/wayland_trace.py" "$work/client.err" "$(us "$span0")" "$(us "$span0")" "$(us "$span1")" |
    sed 's/^/trace_/'
growth_by_thread "$traced" "$work/trace-0" "$work/trace-1" | sort |
    awk -v t0="$span0" -v t1="$span1" '{ printf "trace_wakeups_thread_%s %.3f\n", $1, $2 / (t1 - t0) }'
