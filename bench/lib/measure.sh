#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# One candidate, once, on a desktop of its own (run inside scripts/with-desktop.sh, which gives
# the X server's pid): start-up, memory, then CPU and wake-ups at the default size, poll returns
# under strace, then CPU and wake-ups maximised. Prints its figures as "key value" lines.
#
#   measure.sh NAME WORKDIR
# Phase lengths in seconds come from BENCH_SETTLE, BENCH_CPU, BENCH_WAKE and BENCH_MAX_SETTLE.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/candidate.sh
source "$here/../../scripts/lib/candidate.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/threads.sh
source "$here/../../scripts/lib/threads.sh"

name=$1 work=$2
mkdir -p "$work"
: "${DESKTOP_XVFB_PID:?run inside scripts/with-desktop.sh}"

now() { echo "$EPOCHREALTIME"; }

# window_phase LABEL SECONDS: the candidate's and its X server's CPU per second (one tick a
# second: a per-second figure is a per-tick one) and the candidate's wake-ups per second.
window_phase() {
    local label=$1 seconds=$2 t0 t1 client wakeups server _
    threads "$pid" >"$work/client-0" && threads "$DESKTOP_XVFB_PID" >"$work/server-0"
    t0=$(now)
    sleep "$seconds"
    threads "$pid" >"$work/client-1" && threads "$DESKTOP_XVFB_PID" >"$work/server-1"
    t1=$(now)
    kill -0 "$pid" 2>/dev/null || { echo "$name ended during the $label phase" >&2; exit 1; }
    read -r client wakeups < <(growth "$work/client-0" "$work/client-1")
    read -r server _ < <(growth "$work/server-0" "$work/server-1")
    awk -v l="$label" -v c="$client" -v s="$server" -v w="$wakeups" -v t0="$t0" -v t1="$t1" 'BEGIN {
            t = t1 - t0
            printf "cpu_client_%s %.1f\ncpu_server_%s %.1f\nwakeups_%s %.3f\n",
                l, c / t / 1000, l, s / t / 1000, l, w / t
        }'
}

started=$(now)
candidate_start "$name" "$work"
echo "mapped_ms $mapped_ms"
echo "painted_ms $painted_ms"

sleep "$(awk -v s="$started" -v n="$(now)" -v d="$BENCH_SETTLE" 'BEGIN {
    r = s + d - n; print (r > 0 ? r : 0) }')"
awk '/^Rss:/ {print "rss_kb", $2} /^Pss:/ {print "pss_kb", $2}' /proc/"$pid"/smaps_rollup

window_phase default "$BENCH_CPU"

# Returns from the calls an event loop waits in, counted by strace on every thread. Its own cost
# would spoil the CPU figures, so it has a phase of its own.
strace -f -qq -e trace=poll,ppoll,epoll_wait,epoll_pwait,select,pselect6 \
    -o "$work/strace.txt" -p "$pid" 2>"$work/strace.err" &
strace_pid=$!
sleep "$BENCH_WAKE"
kill -INT "$strace_pid" 2>/dev/null || true
wait "$strace_pid" 2>/dev/null || true
awk -v d="$BENCH_WAKE" '!/unfinished \.\.\.>|^[0-9]+ +(\+\+\+|---)/ {n++}
    END {printf "polls_default %.3f\n", n / d}' "$work/strace.txt"

wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
sleep "$BENCH_MAX_SETTLE"
read -r width height < <(xwininfo -id "$window" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2}
    END {print w, h}')
echo "max_width $width"
echo "max_height $height"
window_phase max "$BENCH_CPU"
