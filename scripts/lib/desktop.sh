# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Not xvfb-run: it keeps the X server's process id to itself; display-loss.sh ends the server by it.
# Starting a private X desktop: an Xvfb on a free display, a session of its own and openbox as the
# window manager. scripts/with-desktop.sh runs a command on such a desktop; a test that needs to
# take the X server away starts one itself. Sourced, never run; it defines functions (with
# private_session, the session of its own) and sets nothing else. The caller stops what they start
# with stop_desktop, by the process ids they set.

# shellcheck source-path=SCRIPTDIR source=private-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/private-session.sh"

# start_x_server WORKDIR SCREEN: starts Xvfb on a free display with a screen of SCREEN (WxH), its
# log in WORKDIR/xvfb.log; sets `xvfb_pid` and exports DISPLAY. Fails with the log on standard
# error when the server has ended or has not come up within 30 s.
start_x_server() {
    local workdir=$1 screen=$2 display_number='' status
    # Xvfb picks a free display itself and writes its number, a line, once it accepts clients. A
    # file rather than a pipe: a read with a timeout on a pipe can stop between the number's
    # characters, and that loses the number.
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
        3>"$workdir/xvfb.display" >"$workdir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 300); do
        # read succeeds only on a whole line.
        read -r display_number 2>/dev/null <"$workdir/xvfb.display" && break
        display_number=''
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ ! $display_number =~ ^[0-9]+$ ]]; then
        if kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb did not start within 30 s" >&2
        else
            status=0
            wait "$xvfb_pid" 2>/dev/null || status=$?
            echo "Xvfb ended with status $status before it started" >&2
        fi
        cat "$workdir/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$display_number"
}

# start_window_manager WORKDIR: starts openbox on $DISPLAY, its log in WORKDIR/openbox.log; sets
# `wm_pid` and returns once it manages windows. Fails with the log on standard error when it has
# not within 10 s.
start_window_manager() {
    openbox --sm-disable >"$1/openbox.log" 2>&1 &
    # shellcheck disable=SC2034 # the caller's, to stop it
    wm_pid=$!
    # openbox has finished starting once it has published its theme; a window mapped before that
    # can be left unmanaged and unmapped.
    for _ in $(seq 200); do
        xprop -root _OB_THEME 2>/dev/null | grep -q '= "' && return 0
        sleep 0.05
    done
    echo "openbox did not start managing windows within 10 s; its root property _OB_THEME:" \
        "$(xprop -root _OB_THEME 2>&1)" >&2
    cat "$1/openbox.log" >&2
    return 1
}

# stop_desktop: stops the window manager and the X server started here, whichever are running, by
# their process ids.
stop_desktop() {
    [[ -z ${wm_pid:-} ]] || kill "$wm_pid" 2>/dev/null || true
    [[ -z ${xvfb_pid:-} ]] || kill "$xvfb_pid" 2>/dev/null || true
    wm_pid=''
    xvfb_pid=''
}
