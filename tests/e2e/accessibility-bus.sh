#!/usr/bin/env bash
# The real program read through the real accessibility bus (run inside scripts/with-desktop.sh):
# on a private session bus with the AT-SPI bus and registry of its own, the clock started with
# accessibility on and its clock faked to true 16:45:00 is read with pyatspi, the library screen
# readers use. Its top level is a frame named by the caption; its label is named by the time it
# shows (17:00:0x), which changes from one reading to the next, and described as the current time,
# in German in a German session.
# Every process started here is stopped by its id, and none is left holding the private buses.
#
#   accessibility-bus.sh PATH/TO/velmora
set -euo pipefail

velmora=$1
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-a11y.XXXXXX")
chmod 0700 "$work"
# Only the processes started here get the private bus, so that finding its address in a process's
# environment afterwards tells one of them left running.
bus="unix:path=$work/session-bus"
bus_pid=
launcher_pid=
a11y_bus_pid=
registry_pid=

# running PID: the process exists and has not ended (one that ended but that init has not yet
# collected counts as ended).
running() {
    [[ -r /proc/$1/stat ]] && ! awk '{ exit $3 != "Z" }' "/proc/$1/stat" 2>/dev/null
}

# stop_pid PID: ends a process started here and waits for it (or, for one that is not our child,
# until it is gone, for up to 5 s).
stop_pid() {
    [[ -n $1 ]] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    for _ in $(seq 50); do
        running "$1" || return 0
        sleep 0.1
    done
    fail "process $1 ($(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)) did not end"
    kill -KILL "$1" 2>/dev/null || true
}

# left_running: the processes that still have the private bus in their environment.
left_running() {
    grep -lsF "$work/session-bus" /proc/[0-9]*/environ | cut -d/ -f3 | grep -vx "$$" || true
}

cleanup() {
    stop
    stop_pid "$registry_pid"
    # The launcher ends its bus when it ends, but does not wait for it: that is left to us.
    stop_pid "$launcher_pid"
    stop_pid "$a11y_bus_pid"
    stop_pid "$bus_pid"
    registry_pid='' launcher_pid='' a11y_bus_pid='' bus_pid=''
}
trap 'cleanup; rm -rf "$work"' EXIT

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

dbus-daemon --session --nofork --address="$bus" >"$shots/session-bus.log" 2>&1 &
bus_pid=$!
wait_for 10 test -S "$work/session-bus" || { fail "the session bus did not start"; finish; }

# The launcher owns org.a11y.Bus on the session bus and starts the accessibility bus at once; a
# program that asked before it owned the name would have the session bus start another launcher.
env DBUS_SESSION_BUS_ADDRESS="$bus" /usr/libexec/at-spi-bus-launcher --launch-immediately \
    >"$shots/launcher.log" 2>&1 &
launcher_pid=$!
wait_for 10 has_owner org.a11y.Bus || { fail "the accessibility bus launcher did not start"; finish; }
a11y_bus_pid=$(cat /proc/"$launcher_pid"/task/*/children 2>/dev/null | awk '{ print $1; exit }') || true
[[ -n $a11y_bus_pid ]] || { fail "the launcher started no accessibility bus"; finish; }

# The registry, started here rather than by the accessibility bus, which would leave it to init.
env DBUS_SESSION_BUS_ADDRESS="$bus" /usr/libexec/at-spi2-registryd >"$shots/registry.log" 2>&1 &
registry_pid=$!
wait_for 10 grep -q 'running with well-known name' "$shots/registry.log" ||
    { fail "the accessibility registry did not start: $(head -c 300 "$shots/registry.log")"; finish; }

# read_clock NAME ENV...: starts the clock with accessibility on, its clock faked to true 16:45:00
# and the environment ENV (after `env`), reads it through the bus into $shots/NAME.txt and checks
# what every language shares: one frame named by the untranslated caption, and a label named by the
# time it shows, which changes from one reading to the next. Sets `report`.
read_clock() {
    local name=$1 windows first later
    shift
    report=$shots/$name.txt
    # ENV first: it may hold options of `env` (-u NAME), which go before any assignment.
    launch "$name" "$@" DBUS_SESSION_BUS_ADDRESS="$bus" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        LD_PRELOAD="$faketime_lib" FAKETIME='@2026-12-14 16:45:00' || finish
    # The first tick gives the label its first caption.
    sleep 1.5
    if ! env DBUS_SESSION_BUS_ADDRESS="$bus" timeout 40 /usr/bin/python3 \
        "$here/read-accessibility.py" velmora 1.2 >"$report" 2>"$shots/$name.err"; then
        fail "$name: pyatspi could not read the clock: $(head -c 300 "$shots/$name.err")"
    fi
    cat "$report"
    windows=$(value window)
    [[ $windows == 'frame: Velmora V1.0' ]] ||
        fail "$name: the application's top level is '${windows//$'\n'/, }', expected one frame named 'Velmora V1.0'"
    first=$(value 'label name')
    later=$(value 'label name later')
    [[ $first =~ ^17:00:0[0-9]$ ]] || fail "$name: the label's name is '$first', expected the shown time 17:00:0x"
    [[ $later =~ ^17:00:0[0-9]$ ]] || fail "$name: the label's name a second later is '$later', expected 17:00:0x"
    [[ $later != "$first" ]] || fail "$name: the label's name stayed '$first' over 1.2 s"
    alive "$name"
    stop
}
value() { sed -n "s/^$1: //p" "$report"; }

read_clock accessibility LC_ALL=C
[[ $(value 'label description') == 'Current time' ]] ||
    fail "the label's description is '$(value 'label description')', expected 'Current time'"

# A German session: the screen reader reads the description in German.
read_clock accessibility-de -u LC_ALL -u LANGUAGE LANG=de_DE.UTF-8
[[ $(value 'label description') == 'Aktuelle Uhrzeit' ]] ||
    fail "under de_DE the label's description is '$(value 'label description')', expected 'Aktuelle Uhrzeit'"
cleanup
leftover=$(left_running)
if [[ -n $leftover ]]; then
    for left in $leftover; do
        fail "left running: $left ($(tr '\0' ' ' <"/proc/$left/cmdline" 2>/dev/null))"
        kill "$left" 2>/dev/null || true
    done
fi
finish
