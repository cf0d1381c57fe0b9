#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program without a display: none named, one named that does not answer, and one that
# goes away while the clock runs. Each time it ends at once with a clear message and a non-zero
# status, never with a core dump, a hang or a spinning process. Starts an X server of its own (as
# scripts/with-desktop.sh does, without the window manager) to take it away, so it runs outside
# scripts/with-desktop.sh.
#
#   display-loss.sh PATH/TO/velmora
set -euo pipefail

velmora=$1
scripts=$(dirname "${BASH_SOURCE[0]}")/../../scripts
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$scripts/lib/clock-window.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/desktop.sh
source "$scripts/lib/desktop.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$scripts/lib/cleanup.sh"
temp_dir workdir velmora-display
pid=
on_exit 'stop_desktop; wait 2>/dev/null || true'
stop_at_exit pid

private_session "$workdir"

# ends_promptly NAME SECONDS PATTERN: waits up to SECONDS for the program started as $pid to end,
# and checks that it ended with status 1 and said something matching PATTERN on standard error.
ends_promptly() {
    local name=$1 seconds=$2 pattern=$3 status=0
    if ! timeout "$seconds" tail --pid="$pid" -f /dev/null; then
        fail "$name: still running after $seconds s"
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" || status=$?
    pid=
    echo "$name: status $status, said: $(head -c 300 "$workdir/$name.err" | tr '\n' ' ')"
    ((status == 1)) || fail "$name: exit status $status, expected 1"
    grep -Eq "$pattern" "$workdir/$name.err" || fail "$name: no message matching '$pattern'"
    ! grep -q 'core dumped' "$workdir/$name.err" || fail "$name: dumped core"
}

# --- no display named at all: a message before Qt starts
env -u DISPLAY "$velmora" >"$workdir/unset.out" 2>"$workdir/unset.err" &
pid=$!
ends_promptly unset 3 'no display to show the clock on: neither DISPLAY nor WAYLAND_DISPLAY'

# --- an empty DISPLAY is no display either
env DISPLAY= "$velmora" >"$workdir/empty.out" 2>"$workdir/empty.err" &
pid=$!
ends_promptly empty 3 'neither DISPLAY nor WAYLAND_DISPLAY is set'

# --- a display that is named but has no server behind it
absent=
for number in $(seq 900 999); do
    [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || {
        absent=$number
        break
    }
done
env DISPLAY=":$absent" "$velmora" >"$workdir/absent.out" 2>"$workdir/absent.err" &
pid=$!
ends_promptly absent 5 "cannot open the clock window: no display could be reached \(DISPLAY=':$absent'"

# --- the X platform asked for by name, with no display
env -u DISPLAY QT_QPA_PLATFORM=xcb "$velmora" >"$workdir/xcb.out" 2>"$workdir/xcb.err" &
pid=$!
ends_promptly xcb 5 'cannot open the clock window: no display could be reached'

# --- the X server goes away while the clock runs
start_x_server "$workdir" 800x600 || {
    fail "Xvfb did not start"
    finish
}
# Qt ends the process with exit() from its event reader while the window and the font database
# still exist; what they hold then is not a leak, so the sanitizer build does not look for leaks
# in this one run (the variable means nothing to the development build).
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$velmora" >"$workdir/gone.out" 2>"$workdir/gone.err" &
pid=$!
# shellcheck disable=SC2119 # find_clock_window's arguments are optional
find_clock_window >/dev/null || fail "gone: no window appeared"
sleep 2
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
ends_promptly gone 3 'X11 connection broke'

finish
