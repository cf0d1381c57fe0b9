#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Runs a command on a native Wayland desktop of its own: a fresh headless weston (the CPU
# renderer) with one output, no X server, no session bus and a private runtime directory, which
# holds the compositor's socket. Everything started here is stopped by process id when the
# command ends; its status is returned. The command finds the compositor's process id in
# DESKTOP_SERVER_PID (benchmarks count its CPU time), WAYLAND_DISPLAY set, and QT_QPA_PLATFORM
# unset, for it to choose.
#
#   scripts/with-weston.sh [--screen WxH] [--scale N] COMMAND [ARG...]
#
# The screen is in device pixels, as Xvfb's is: --screen 3840x2160 --scale 2 is a 3840 x 2160
# panel that the compositor presents to its clients as 1920 x 1080 at a scale of 2.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/weston.sh
source "$here/lib/weston.sh"
# shellcheck source-path=SCRIPTDIR source=lib/private-session.sh
source "$here/lib/private-session.sh"
# shellcheck source-path=SCRIPTDIR source=lib/screen-options.sh
source "$here/lib/screen-options.sh"
# shellcheck source-path=SCRIPTDIR source=lib/cleanup.sh
source "$here/lib/cleanup.sh"

screen_options scale "$@"
shift "$options_taken"
scale=${scale:-1}
[[ $scale =~ ^[1-9]$ ]] || { echo "$0: --scale wants a whole number from 1 to 9" >&2; exit 2; }
((width % scale == 0 && height % scale == 0)) ||
    { echo "$0: the screen $screen does not divide by the scale $scale" >&2; exit 2; }

workdir=
temp_dir workdir velmora-weston
weston_pid=
stop_at_exit weston_pid

private_session "$workdir"
unset DISPLAY
start_weston "$workdir/runtime" velmora-wayland $((width / scale)) $((height / scale)) "$scale" \
    "$workdir/weston.log"
export DESKTOP_SERVER_PID=$weston_pid

status=0
"$@" || status=$?
exit "$status"
