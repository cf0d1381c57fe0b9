# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Starting weston as a headless compositor (the CPU renderer, no display or GPU needed), for the
# scripts that run the clock as a native Wayland client. Sourced, never run; it defines functions
# and sets nothing else until one is called.

# weston_headless_options: the options that choose the headless backend and the pixman renderer,
# in the spelling of the weston installed, read from its --help: weston 10 names backends by their
# module (headless-backend.so) and has only --use-pixman; weston 14 and 16 name them "headless" and
# choose the renderer with --renderer, keeping the old spellings as deprecated aliases for now.
# Prints why and fails where --help offers neither.
weston_headless_options() {
    local help backend renderer
    help=$(weston --help 2>&1) || true
    if grep -qE '^[[:space:]]+headless$' <<<"$help"; then
        backend=--backend=headless
    elif grep -q 'headless-backend\.so' <<<"$help"; then
        backend=--backend=headless-backend.so
    fi
    if grep -q -- '--renderer=' <<<"$help" &&
        grep -qE '^[[:space:]]+pixman[[:space:]]' <<<"$help"; then
        renderer=--renderer=pixman
    elif grep -q -- '--use-pixman' <<<"$help"; then
        renderer=--use-pixman
    fi
    if [[ -z ${backend:-} || -z ${renderer:-} ]]; then
        echo "weston's --help names no headless backend or pixman renderer:" \
            "$(head -c 600 <<<"$help")"
        return 1
    fi
    echo "$backend $renderer"
}

# start_weston RUNTIME_DIR SOCKET WIDTH HEIGHT SCALE LOG [WESTON-OPTION...]: starts weston with
# its socket RUNTIME_DIR/SOCKET and one output of WIDTH x HEIGHT logical pixels at SCALE device
# pixels each, and waits until the socket accepts clients. Sets weston_pid and exports
# XDG_RUNTIME_DIR and WAYLAND_DISPLAY for the clients. --debug is always given: it only allows
# weston-debug (the scene graph, the timeline) to subscribe, and costs nothing until one does.
# Fails with weston's log when it does not come up within 5 s.
start_weston() {
    local runtime=$1 socket=$2 width=$3 height=$4 scale=$5 log=$6 _
    shift 6
    export XDG_RUNTIME_DIR=$runtime
    export WAYLAND_DISPLAY=$socket
    local headless
    headless=$(weston_headless_options) || {
        echo "$headless" >&2
        return 1
    }
    # shellcheck disable=SC2086 # the options are words without spaces
    weston $headless --width="$width" --height="$height" \
        --scale="$scale" --socket="$socket" --idle-time=0 --debug --log="$log" "$@" \
        2>/dev/null &
    weston_pid=$!
    for _ in $(seq 100); do
        [[ -S $runtime/$socket ]] && return 0
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "weston did not start:" >&2
    cat "$log" >&2
    return 1
}

# weston_view TITLE: the scene graph's lines for the top-level window whose title is TITLE (the
# view's line and those after it up to the next view), or nothing when it is not mapped (yet).
weston_view() {
    timeout 5 weston-debug scene-graph 2>/dev/null |
        awk -v t="top-level window '$1'" 'index($0, t) { on = 1; print; next }
            on && /View [0-9]+ \(|^Layer/ { on = 0 } on' || true
}

# weston_output_scale: the scale of the compositor's first output, from the scene graph.
weston_output_scale() {
    timeout 5 weston-debug scene-graph 2>/dev/null | awk '/^\tscale: / { print $2; exit }' || true
}
