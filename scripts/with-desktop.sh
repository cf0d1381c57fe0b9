#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Not xvfb-run -a: it keeps from its command the X server's process id, whose CPU benchmarks count.
# Runs a command on a desktop of its own: a fresh Xvfb on a free display, openbox as the window
# manager, no session bus (so Qt cannot start a stray one) and a private runtime directory.
# Everything started here is stopped by process id when the command ends; its status is returned.
# The command finds the X server's and the window manager's process ids in DESKTOP_XVFB_PID and
# DESKTOP_WM_PID (benchmarks count their CPU time); the X server's is also DESKTOP_SERVER_PID, the
# name scripts/with-weston.sh gives its compositor's.
#
#   scripts/with-desktop.sh [--screen WxH] [--dpi N] COMMAND [ARG...]
#
# --dpi N writes "Xft.dpi: N" into the root window's resources before the command starts, as a
# desktop set to N / 96 of the normal size announces it to its programs (192 for 200 %); Qt reads
# it as a device pixel ratio of N / 96.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/desktop.sh
source "$here/lib/desktop.sh"
# shellcheck source-path=SCRIPTDIR source=lib/screen-options.sh
source "$here/lib/screen-options.sh"
# shellcheck source-path=SCRIPTDIR source=lib/cleanup.sh
source "$here/lib/cleanup.sh"

screen_options dpi "$@"
shift "$options_taken"
[[ -z $dpi || $dpi =~ ^[1-9][0-9]*$ ]] || { echo "$0: --dpi wants a whole number" >&2; exit 2; }

temp_dir workdir velmora-desktop
on_exit 'stop_desktop; wait 2>/dev/null || true'

start_x_server "$workdir" "$screen" || exit 1
private_session "$workdir"
start_window_manager "$workdir" || exit 1
export DESKTOP_XVFB_PID=$xvfb_pid DESKTOP_WM_PID=$wm_pid DESKTOP_SERVER_PID=$xvfb_pid

if [[ -n $dpi ]]; then
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \
        $'Xft.dpi:\t'"$dpi"$'\n'
fi

status=0
"$@" || status=$?
exit "$status"
