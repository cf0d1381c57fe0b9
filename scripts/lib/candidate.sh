# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Sourced by the harness's per-desktop scripts: how to start each candidate, and how to start,
# find and stop it by process id. Needs BENCH_VELMORA, BENCH_FLOOR, BENCH_LIMIT, BENCH_LABEL and
# BENCH_PROBE.

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/weston.sh
source "$(dirname "${BASH_SOURCE[0]}")/weston.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$(dirname "${BASH_SOURCE[0]}")/clock-window.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$(dirname "${BASH_SOURCE[0]}")/cleanup.sh"

# candidate_command NAME: sets `environment` (VAR=VALUE words for env), `program` (the argv to run),
# `ink` (the colour of its time text, or "any" where the first screen shows no time) and, for the
# Qt clocks, which are also native Wayland clients, `title` (its window's caption).
candidate_command() {
    environment=(LC_ALL=C)
    title=
    case $1 in
        velmora) program=("$BENCH_VELMORA") ink=ff0000 title=$clock_caption ;;
        # Qt's X backing store without shared memory: pixels go through the socket. Not in the
        # default list; measured once for the notes on wake-ups (bench/run.sh --candidates).
        velmora-nomitshm)
            environment+=(QT_XCB_NO_MITSHM=1)
            program=("$BENCH_VELMORA") ink=ff0000
            ;;
        # The clock with its label's saving set aside (bench/label): the whole label repainted at
        # each new caption.
        velmora-plain) program=("$BENCH_LABEL" none) ink=ff0000 title=$clock_caption ;;
        floor) program=("$BENCH_FLOOR") ink=ff0000 title='Floor clock' ;;
        # The toolkit's limit (bench/limit): a window of the clock's client size whose 8 x 8 child
        # turns red and back each second; and the same with a child of a digit's size that
        # blends a red digit drawn once. What any Qt Widgets program pays to show a change.
        limit) program=("$BENCH_LIMIT") ink=ff0000 title='Toolkit limit' ;;
        limit-digit) program=("$BENCH_LIMIT" digit) ink=ff0000 title='Toolkit digit limit' ;;
        xclock) program=(xclock -digital -update 1) ink=000000 ;;
        # xclock drawing text of Velmora's maximised size (an em of 768 px) through the X server's
        # RENDER extension: what drawing the same pixels costs without a client-side raster.
        xclock-big)
            program=(xclock -digital -update 1 -render -face 'Liberation Sans:pixelsize=768'
                -strftime '%H:%M:%S')
            ink=000000
            ;;
        # It wants a session bus; a private one ends with it.
        gnome-clocks) program=(dbus-run-session -- gnome-clocks) ink=any ;;
        *)
            echo "unknown candidate: $1" >&2
            return 2
            ;;
    esac
}

probe_pid=
launcher_pid=
child_pid=
pid=
window=

# candidate_start NAME WORKDIR [WRAPPER...]: starts it under the probe, through WRAPPER if given
# (e.g. valgrind and its options), and waits for its first paint. Sets pid (the candidate's own
# process), window, mapped_ms and painted_ms. BENCH_START_TIMEOUT (seconds, default 30) bounds the
# wait.
# shellcheck disable=SC2034 # window and mapped_ms are for the scripts that source this one
candidate_start() {
    local name=$1 work=$2 timeout=${BENCH_START_TIMEOUT:-30}
    shift 2
    candidate_command "$name"
    "$BENCH_PROBE" start "$ink" "$timeout" env "${environment[@]}" "$@" "${program[@]}" \
        >"$work/probe.txt" 2>"$work/probe.err" &
    probe_pid=$!
    local _
    for _ in $(seq $((timeout * 10 + 100))); do
        grep -q '^painted_ms' "$work/probe.txt" && break
        kill -0 "$probe_pid" 2>/dev/null || break
        sleep 0.1
    done
    launcher_pid=$(awk '$1 == "pid" {print $2}' "$work/probe.txt")
    window=$(awk '$1 == "window" {print $2}' "$work/probe.txt")
    mapped_ms=$(awk '$1 == "mapped_ms" {print $2}' "$work/probe.txt")
    painted_ms=$(awk '$1 == "painted_ms" {print $2}' "$work/probe.txt")
    if [[ -z $painted_ms ]]; then
        echo "$name did not show its window and time:" >&2
        cat "$work/probe.err" >&2
        return 1
    fi
    pid=$launcher_pid
    if [[ $name == gnome-clocks ]]; then
        # The launcher is the session bus's wrapper; the clock is its child.
        pid=
        for _ in $(seq 50); do
            pid=$(pgrep -P "$launcher_pid" -x gnome-clocks || true)
            [[ -n $pid ]] && break
            sleep 0.1
        done
        [[ -n $pid ]] || { echo "gnome-clocks: no process under $launcher_pid" >&2; return 1; }
    fi
}

# candidate_start_wayland NAME WORKDIR [WRAPPER...]: starts it as a native Wayland client of the
# compositor in WAYLAND_DISPLAY (inside scripts/with-weston.sh), through WRAPPER if given, with its
# standard output and error in WORKDIR/client.out and client.err, and waits until the compositor
# shows its top-level window. Sets pid and window (the window's caption). No X probe sees a
# Wayland window, so there are no start-up times here. BENCH_START_TIMEOUT (seconds, default 30)
# bounds the wait.
# shellcheck disable=SC2034 # window is for the scripts that source this one
candidate_start_wayland() {
    local name=$1 work=$2 timeout=${BENCH_START_TIMEOUT:-30} _
    shift 2
    candidate_command "$name"
    [[ -n $title ]] || { echo "$name is not a Wayland client" >&2; return 2; }
    # A window of the same title that an earlier client closed would pass for this one's while
    # the compositor still shows it: weston 16 keeps a closed window's view a moment longer.
    for _ in $(seq $((timeout * 4))); do
        [[ -z $(weston_view "$title") ]] && break
        sleep 0.25
    done
    if [[ -n $(weston_view "$title") ]]; then
        echo "$name: a window titled '$title' is still shown, $timeout s after its client ended" >&2
        return 1
    fi
    env "${environment[@]}" QT_QPA_PLATFORM=wayland "$@" "${program[@]}" \
        >"$work/client.out" 2>"$work/client.err" &
    child_pid=$!
    pid=$child_pid
    window=$title
    for _ in $(seq $((timeout * 4))); do
        [[ -n $(weston_view "$title") ]] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.25
    done
    echo "$name did not show its window on Wayland:" >&2
    tail -n 20 "$work/client.err" >&2
    return 1
}

# Stops the candidate by its pid (the probe, or for a Wayland client this shell, reaps it), then
# the launcher and the probe.
candidate_stop() {
    local p _
    if [[ -n $child_pid ]]; then
        kill "$child_pid" 2>/dev/null || true
        wait "$child_pid" 2>/dev/null || true
        child_pid=''
    fi
    for p in $pid $launcher_pid; do
        kill "$p" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$p" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$p" 2>/dev/null || true
    done
    if [[ -n $probe_pid ]]; then
        kill "$probe_pid" 2>/dev/null || true
        wait "$probe_pid" 2>/dev/null || true
    fi
    probe_pid='' launcher_pid='' pid=''
}

# Whatever way the script that sourced this ends, its candidate goes with it.
on_exit candidate_stop
