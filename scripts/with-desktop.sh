#!/usr/bin/env bash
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

screen=1280x1024
dpi=
while [[ ${1:-} == --* ]]; do
    case $1 in
        --screen) screen=$2; shift 2 ;;
        --dpi) dpi=$2; shift 2 ;;
        *) break ;;
    esac
done
[[ $# -gt 0 ]] || { echo "usage: $0 [--screen WxH] [--dpi N] COMMAND [ARG...]" >&2; exit 2; }
[[ -z $dpi || $dpi =~ ^[1-9][0-9]*$ ]] || { echo "$0: --dpi wants a whole number" >&2; exit 2; }

workdir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-desktop.XXXXXX")
xvfb_pid=
wm_pid=
cleanup() {
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 "${screen}x24" -nolisten tcp -noreset \
    >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number=
for _ in $(seq 100); do
    if read -r -t 0.1 display_number <&"$display_fd" && [[ -n $display_number ]]; then
        break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$workdir/xvfb.log" >&2; exit 1; }
done
exec {display_fd}>&-
[[ -n $display_number ]] || { echo "Xvfb did not start" >&2; cat "$workdir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display_number"

mkdir -m 0700 "$workdir/runtime"
export XDG_RUNTIME_DIR="$workdir/runtime"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$workdir/no-session-bus"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
wm_pid=$!
export DESKTOP_XVFB_PID=$xvfb_pid DESKTOP_WM_PID=$wm_pid DESKTOP_SERVER_PID=$xvfb_pid
# openbox has finished starting once it has published its theme; a window mapped before that can
# be left unmanaged and unmapped.
for _ in $(seq 200); do
    xprop -root _OB_THEME 2>/dev/null | grep -q '= "' && break
    sleep 0.05
done

if [[ -n $dpi ]]; then
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \
        $'Xft.dpi:\t'"$dpi"$'\n'
fi

status=0
"$@" || status=$?
exit "$status"
