#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb on a free display, openbox as the window
# manager, no session bus (so Qt cannot start a stray one) and a private runtime directory.
# Everything started here is stopped by process id when the command ends; its status is returned.
# The command finds the X server's and the window manager's process ids in DESKTOP_XVFB_PID and
# DESKTOP_WM_PID (benchmarks count their CPU time).
#
#   scripts/with-desktop.sh [--screen WxH] COMMAND [ARG...]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib/desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/desktop.sh"

screen=1280x1024
if [[ ${1:-} == --screen ]]; then
    screen=$2
    shift 2
fi
[[ $# -gt 0 ]] || { echo "usage: $0 [--screen WxH] COMMAND [ARG...]" >&2; exit 2; }

workdir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-desktop.XXXXXX")
cleanup() {
    stop_desktop
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

start_x_server "$workdir" "$screen" || exit 1
private_session "$workdir"
start_window_manager "$workdir"
export DESKTOP_XVFB_PID=$xvfb_pid DESKTOP_WM_PID=$wm_pid

status=0
"$@" || status=$?
exit "$status"
