# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# A private session bus with an accessibility bus and registry of its own, for the scenarios that
# read the clock as assistive tools do; sourced after scripts/lib/checks.sh (for `fail` and
# `finish`). Every process started here is stopped by its id; only processes started by the
# scenario get the private bus's address, so finding it in a process's environment afterwards tells
# one that was left running.
#
#   start_private_buses DIR   # the session bus's socket goes in DIR; sets `bus`
#   stop_private_buses
#   check_none_left_running   # fails for each process still holding the private bus, and ends it

bus=
bus_dir=
bus_pid=
launcher_pid=
a11y_bus_pid=
registry_pid=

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

has_owner() {
    dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# owner_pid NAME: the process id of the connection that owns NAME on the private bus, if any.
owner_pid() {
    dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
        awk '/uint32/ { print $2 }'
}

# shellcheck disable=SC2154 # shots is the sourcing scenario's (scripts/lib/scenario.sh)
start_private_buses() {
    bus_dir=$1
    bus="unix:path=$bus_dir/session-bus"
    dbus-daemon --session --nofork --address="$bus" >"$shots/session-bus.log" 2>&1 &
    bus_pid=$!
    wait_for 10 test -S "$bus_dir/session-bus" || { fail "the session bus did not start"; finish; }

    # The launcher owns org.a11y.Bus on the session bus and starts the accessibility bus at once; a
    # program that asked before it owned the name would have the session bus start another
    # launcher.
    env DBUS_SESSION_BUS_ADDRESS="$bus" /usr/libexec/at-spi-bus-launcher --launch-immediately \
        >"$shots/launcher.log" 2>&1 &
    launcher_pid=$!
    wait_for 10 has_owner org.a11y.Bus ||
        { fail "the accessibility bus launcher did not start"; finish; }
    a11y_bus_pid=$(cat /proc/"$launcher_pid"/task/*/children 2>/dev/null | awk '{ print $1; exit }') ||
        true
    [[ -n $a11y_bus_pid ]] || { fail "the launcher started no accessibility bus"; finish; }

    # The registry, started here rather than by the accessibility bus, which would leave it to
    # init.
    env DBUS_SESSION_BUS_ADDRESS="$bus" /usr/libexec/at-spi2-registryd >"$shots/registry.log" 2>&1 &
    registry_pid=$!
    wait_for 10 grep -qs 'running with well-known name' "$shots/registry.log" ||
        { fail "the accessibility registry did not start: $(head -c 300 "$shots/registry.log")"; finish; }
}

stop_private_buses() {
    stop_pid "$registry_pid"
    # The launcher ends its bus when it ends, but does not wait for it: that is left to us.
    stop_pid "$launcher_pid"
    stop_pid "$a11y_bus_pid"
    stop_pid "$bus_pid"
    registry_pid='' launcher_pid='' a11y_bus_pid='' bus_pid=''
}

# left_running: the processes that still have the private bus in their environment.
left_running() {
    [[ -n $bus_dir ]] || return 0
    grep -lsF "$bus_dir/session-bus" /proc/[0-9]*/environ | cut -d/ -f3 | grep -vx "$$" || true
}

check_none_left_running() {
    local left
    for left in $(left_running); do
        fail "left running: $left ($(tr '\0' ' ' <"/proc/$left/cmdline" 2>/dev/null))"
        kill "$left" 2>/dev/null || true
    done
}
