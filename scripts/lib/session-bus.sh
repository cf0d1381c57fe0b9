# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# What the scenarios that read the clock as assistive tools do need of the session bus that
# scripts/with-session-bus.sh gives them, on which the accessibility bus and its registry start on
# demand; sourced after scripts/lib/checks.sh (for `fail`). That script, not these, ends what the
# bus started and checks that nothing is left.

: "${VELMORA_SESSION_BUS:?run inside scripts/with-session-bus.sh}"
bus=$DBUS_SESSION_BUS_ADDRESS

# running PID: the process exists and has not ended (one that ended but that init has not yet
# collected counts as ended).
running() {
    [[ -r /proc/$1/stat ]] && ! awk '{ exit $3 != "Z" }' "/proc/$1/stat" 2>/dev/null
}

# stop_pid PID [SECONDS]: ends a process started here and waits for it (or, for one that is not our
# child, until it is gone, for up to SECONDS, 5 by default); one that does not end is reported and
# killed.
stop_pid() {
    [[ -n $1 ]] || return 0
    kill "$1" 2>/dev/null || true
    wait_gone "$1" "${2:-5}" && return 0
    fail "process $1 ($(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)) did not end"
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# wait_gone PID SECONDS: waits up to SECONDS for the process to end, collecting it if it is our
# child; fails if it is still running then.
wait_gone() {
    local tries=$(($2 * 10))
    for _ in $(seq "$tries"); do
        if ! running "$1"; then
            wait "$1" 2>/dev/null || true
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_for() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# owner_pid NAME: the process id of the connection that owns NAME on the private bus, if any.
owner_pid() {
    dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
        awk '/uint32/ { print $2 }'
}
