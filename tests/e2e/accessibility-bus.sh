#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program read through the real accessibility bus (run inside scripts/with-desktop.sh and
# scripts/with-session-bus.sh): on a private session bus with the AT-SPI bus and registry of its
# own, the clock started with accessibility on and its clock faked to true 16:45:00 is read with
# pyatspi, the library screen readers use. Its top level is a frame named by the caption; its label
# is a clock named by the time it shows (17:00:0x), which changes from one reading to the next, and
# described as the current time, in German in a German session.
# Every process started here is stopped by its id; scripts/with-session-bus.sh checks that none
# is left.
#
#   accessibility-bus.sh PATH/TO/velmora
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$here/../../scripts/lib/scenario.sh" "$@"

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/session-bus.sh
source "$here/../../scripts/lib/session-bus.sh"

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
    [[ $windows == "frame: $clock_caption" ]] ||
        fail "$name: the application's top level is '${windows//$'\n'/, }', expected one frame named '$clock_caption'"
    # Qt gives a clock AT-SPI's role "unknown", there being no clock role; a screen reader reads
    # its description, which it reads of no label.
    [[ $(value 'label role') == unknown ]] ||
        fail "$name: the label's role is '$(value 'label role')', expected a clock's, 'unknown'"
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
finish
