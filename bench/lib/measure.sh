#!/usr/bin/env bash
# One candidate, once, on a desktop of its own (run inside scripts/with-desktop.sh, which gives
# the X server's pid): start-up, memory, then CPU and wake-ups at the default size, poll returns
# under strace, then CPU and wake-ups maximised. Prints its figures as "key value" lines.
#
#   measure.sh NAME WORKDIR
# Phase lengths in seconds come from BENCH_SETTLE, BENCH_CPU, BENCH_WAKE and BENCH_MAX_SETTLE.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/candidate.sh"

name=$1
work=$2
mkdir -p "$work"
: "${DESKTOP_XVFB_PID:?run inside scripts/with-desktop.sh}"
trap candidate_stop EXIT

# Sums over every thread of a process: CPU time in ns (schedstat is exact where utime and stime
# count 10 ms ticks) and voluntary context switches, each one a wake-up from a wait. A thread may
# end between listing and reading; it is left out rather than failing the run.
cpu_ns() {
    { cat /proc/"$1"/task/*/schedstat 2>/dev/null || true; } | awk '{s += $1} END {printf "%d\n", s}'
}
wakeups() {
    { cat /proc/"$1"/task/*/status 2>/dev/null || true; } |
        awk '/^voluntary_ctxt_switches/ {s += $2} END {printf "%d\n", s}'
}
now() { echo "$EPOCHREALTIME"; }

# window_phase LABEL SECONDS: the candidate's and its X server's CPU per second (one tick a
# second: a per-second figure is a per-tick one) and the candidate's wake-ups per second.
window_phase() {
    local label=$1 seconds=$2 c0 s0 w0 t0 c1 s1 w1 t1
    c0=$(cpu_ns "$pid") s0=$(cpu_ns "$DESKTOP_XVFB_PID") w0=$(wakeups "$pid") t0=$(now)
    sleep "$seconds"
    c1=$(cpu_ns "$pid") s1=$(cpu_ns "$DESKTOP_XVFB_PID") w1=$(wakeups "$pid") t1=$(now)
    kill -0 "$pid" 2>/dev/null || { echo "$name ended during the $label phase" >&2; exit 1; }
    awk -v l="$label" -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v w="$((w1 - w0))" \
        -v t0="$t0" -v t1="$t1" 'BEGIN {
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
