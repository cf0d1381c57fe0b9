#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Runs a command on a session bus of its own (dbus-run-session), with the accessibility bus running,
# and returns its status. The bus is started before the command, as a desktop session starts it
# (at-spi2-core's autostart entry): Qt uses an accessibility bus that is there but never asks for
# one to be started. The bus's registry starts when a program first asks for it.
# When the command has ended, and the bus with it, every process that the bus or the command
# started must end too: one still running 5 s later is reported and ended, and the run fails. They
# are told by VELMORA_SESSION_BUS, which only the processes started on this bus have in their
# environment.
#
#   scripts/with-session-bus.sh COMMAND [ARG...]
set -euo pipefail
[[ $# -gt 0 ]] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }

marker=$$-$EPOCHREALTIME
status=0
# shellcheck disable=SC2016 # the inner shell expands them
VELMORA_SESSION_BUS=$marker dbus-run-session -- bash -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null || { echo "the accessibility bus did not start" >&2; exit 1; }
    exec "$@"' with-session-bus "$@" || status=$?

# left_running: the processes started on the bus that are still running.
left_running() {
    grep -lsF "VELMORA_SESSION_BUS=$marker" /proc/[0-9]*/environ | cut -d/ -f3 || true
}
for _ in $(seq 50); do
    [[ -z $(left_running) ]] && exit "$status"
    sleep 0.1
done
for left in $(left_running); do
    echo "FAIL: left running: $left ($(tr '\0' ' ' <"/proc/$left/cmdline" 2>/dev/null))" >&2
    kill "$left" 2>/dev/null || true
done
((status != 0)) || status=1
exit "$status"
