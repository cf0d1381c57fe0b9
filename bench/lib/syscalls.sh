#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# One Qt program's system calls and wake-ups per second, on a desktop of its own (run inside
# scripts/with-desktop.sh, or scripts/with-weston.sh for a native Wayland client): after 10 s to
# settle (BENCH_SETTLE seconds, if set), every thread's system calls over SECONDS under
# `strace -c`, then when its main thread wakes and writes to the display server against the wall
# clock's second over as long again, then its wake-ups by thread over as long again without
# strace, whose stops would add their own. Prints "key value" lines: syscall_NAME and
# wakeups_thread_ROLE per second, and the phases (bench/lib/tick_phase.py).
#
#   syscalls.sh NAME WORKDIR SECONDS
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/candidate.sh
source "$here/../../scripts/lib/candidate.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/threads.sh
source "$here/../../scripts/lib/threads.sh"

name=$1 work=$2 seconds=$3
mkdir -p "$work"
: "${DESKTOP_SERVER_PID:?run inside scripts/with-desktop.sh or scripts/with-weston.sh}"

if [[ -n ${WAYLAND_DISPLAY:-} && -z ${DISPLAY:-} ]]; then
    candidate_start_wayland "$name" "$work"
else
    candidate_start "$name" "$work"
fi
sleep "${BENCH_SETTLE:-10}"
strace -c -f -qq -o "$work/strace.txt" -p "$pid" 2>"$work/strace.err" &
strace_pid=$!
sleep "$seconds"
kill -INT "$strace_pid" 2>/dev/null || true
wait "$strace_pid" 2>/dev/null || true
# strace -c's table: "% time, seconds, usecs/call, calls, [errors,] syscall", then a total line.
counts=$(awk -v d="$seconds" '$1 ~ /^[0-9.]+$/ && NF >= 5 { printf "syscall_%s %.2f\n", $NF, $4 / d }' \
    "$work/strace.txt")
[[ -n $counts ]] || {
    echo "$name: no system calls read from strace's table:" >&2
    cat "$work/strace.txt" "$work/strace.err" >&2
    exit 1
}
echo "$counts"

# When each tick happens against the wall clock's second, from the main thread's system calls:
# the wait's return that begins the tick, and the tick's first request to the display server.
# strace stops the thread at each call, which lengthens the span between the two by a few tens of
# microseconds a call.
strace -qq -ttt -T -e trace=poll,ppoll,writev,sendmsg -o "$work/phase.txt" -p "$pid" \
    2>"$work/phase.err" &
strace_pid=$!
sleep "$seconds"
kill -INT "$strace_pid" 2>/dev/null || true
wait "$strace_pid" 2>/dev/null || true
python3 "$here/tick_phase.py" "$work/phase.txt"

threads "$pid" >"$work/threads-0"
t0=$EPOCHREALTIME
sleep "$seconds"
threads "$pid" >"$work/threads-1"
t1=$EPOCHREALTIME
growth_by_thread "$pid" "$work/threads-0" "$work/threads-1" | sort |
    awk -v t0="$t0" -v t1="$t1" '{ printf "wakeups_thread_%s %.2f\n", $1, $2 / (t1 - t0) }'
