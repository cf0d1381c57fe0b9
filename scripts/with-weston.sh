#!/usr/bin/env bash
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

screen=1280x1024
scale=1
while [[ ${1:-} == --* ]]; do
    case $1 in
        --screen) screen=$2; shift 2 ;;
        --scale) scale=$2; shift 2 ;;
        *) break ;;
    esac
done
[[ $# -gt 0 ]] || { echo "usage: $0 [--screen WxH] [--scale N] COMMAND [ARG...]" >&2; exit 2; }
[[ $scale =~ ^[1-9]$ ]] || { echo "$0: --scale wants a whole number from 1 to 9" >&2; exit 2; }
[[ $screen =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "$0: --screen wants WxH" >&2; exit 2; }
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
((width % scale == 0 && height % scale == 0)) ||
    { echo "$0: the screen $screen does not divide by the scale $scale" >&2; exit 2; }

workdir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-weston.XXXXXX")
weston_pid=
cleanup() {
    if [[ -n $weston_pid ]]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT

private_session "$workdir"
unset DISPLAY
start_weston "$workdir/runtime" velmora-wayland $((width / scale)) $((height / scale)) "$scale" \
    "$workdir/weston.log"
export DESKTOP_SERVER_PID=$weston_pid

status=0
"$@" || status=$?
exit "$status"
