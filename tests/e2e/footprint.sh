#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# What the real program touches (run inside scripts/with-desktop.sh and
# scripts/with-session-bus.sh): started with a fresh HOME under strace, left to tick, resized and
# closed, it opens no file for writing, creates, renames or removes nothing, binds and listens on no
# socket, and connects to nothing but the session's local sockets: the X display, the session bus
# and the accessibility bus. It is run as it starts on a desktop, and with Qt's accessibility bridge
# switched on as a screen reader switches it on, when it has to connect to the accessibility bus.
#
#   footprint.sh PATH/TO/velmora
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"
: "${VELMORA_SESSION_BUS:?run inside scripts/with-session-bus.sh}"

# socket_of ADDRESS: the socket named by a D-Bus address (unix:path=... or unix:abstract=...), as
# strace shows it.
socket_of() {
    local socket=${1#unix:*=}
    echo "${socket%%,*}"
}
session_bus=$(socket_of "$DBUS_SESSION_BUS_ADDRESS")
# The accessibility bus, started with the session (by scripts/with-session-bus.sh) before the
# trace: it has put its socket in XDG_RUNTIME_DIR, which the program must leave alone.
reply=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>&1) || { fail "the accessibility bus did not start: $reply"; finish; }
accessibility_bus=$(socket_of "${reply//[[:space:]]/}")
echo "footprint: the session bus is $session_bus, the accessibility bus $accessibility_bus"
runtime_before=$(find "$XDG_RUNTIME_DIR" | sort)

traced_calls=open,openat,openat2,creat,truncate,mkdir,mkdirat,mknod,mknodat,link,linkat
traced_calls+=,symlink,symlinkat,rename,renameat,renameat2,unlink,unlinkat,rmdir,socket,bind
traced_calls+=,listen,connect
# Fontconfig rewrites its cache on the first run of any program after a font package changed:
# the library's cache, not a write of the clock's. It is brought up to date first, so that what
# is traced is the clock's own doing.
fc-cache >/dev/null 2>&1 || fail "fc-cache could not bring the font cache up to date"

# footprint NAME MUST ENV...: traces the clock started with the environment ENV (arguments of
# `env`) into $shots/NAME.strace and checks the trace; MUST is the sockets, of those allowed, that
# it has to connect to: "display", or "display accessibility-bus".
footprint() {
    local name=$1 must=$2 home trace threads succeeded writes changes servers sockets line target
    local file
    local display_connected=0 accessibility_connected=0
    shift 2
    temp_dir home "velmora-home-$name"
    trace=$shots/$name.strace
    rm -f "$trace" "$trace".*
    # strace runs the clock (as its child: launch puts the clock's path after the command it is
    # given), so `pid` is strace's and ending it ends both. Each thread is traced into a file of its
    # own (-ff), so that no call is split between the lines of two threads.
    launch "$name" "$@" HOME="$home" strace -ff -qq -e signal=none -e trace="$traced_calls" \
        -o "$trace" -- || return 0
    sleep 2.5
    xdotool windowsize "$wid" 500 300
    sleep 1.5
    close_clock "$name" 10

    # One trace of every thread, each line led by its thread's id, as strace -f would write it.
    threads=("$trace".*)
    for file in "${threads[@]}"; do
        sed "s/^/${file##*.} /" "$file"
    done >"$trace"
    echo "$name: $(wc -l <"$trace") calls traced in ${#threads[@]} threads"
    # Every check below looks for what must not be there, so a trace in a form they cannot read
    # would pass them all: it has to show, in the form read here, the program opening its libraries.
    grep -qE '^[0-9]+ +(open|openat|openat2)\(.*O_RDONLY' "$trace" ||
        fail "$name: the trace shows no file opened, in the form read here: $(head -c 300 "$trace")"
    # Only calls that succeeded matter: an attempt that failed changed nothing. A call left
    # unfinished when its thread ended is kept, as it may have done what it asked.
    succeeded=$(grep -Ev '= -1 E' "$trace" || true)

    writes=$(grep -E '(open|openat|openat2|creat)\(' <<<"$succeeded" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(' || true)
    [[ -z $writes ]] || fail "$name: opened for writing: $writes"

    changes=$(grep -E '^[0-9]+ +(truncate|mkdir|mkdirat|mknod|mknodat|link|linkat|symlink|symlinkat|rename|renameat|renameat2|unlink|unlinkat|rmdir)\(' <<<"$succeeded" || true)
    [[ -z $changes ]] || fail "$name: changed the file system: $changes"

    servers=$(grep -E '^[0-9]+ +(bind|listen)\(' "$trace" || true)
    [[ -z $servers ]] || fail "$name: bound or listened: $servers"

    sockets=$(grep -E '^[0-9]+ +socket\(' "$trace" | grep -v 'socket(AF_UNIX' || true)
    [[ -z $sockets ]] || fail "$name: opened a socket that is not a Unix-domain one: $sockets"

    # The display's socket (abstract or in /tmp/.X11-unix) and the buses'.
    while read -r line; do
        [[ $line =~ sun_path=@?\"([^\"]*)\" ]] || {
            fail "$name: connected to something without a path: $line"
            continue
        }
        target=${BASH_REMATCH[1]}
        case $target in
            "/tmp/.X11-unix/X${DISPLAY#:}") display_connected=1 ;;
            "$accessibility_bus") accessibility_connected=1 ;;
            "$session_bus") ;;
            *)
                fail "$name: connected to $target"
                continue
                ;;
        esac
        echo "$name: connects to $target"
    done < <(grep -E '^[0-9]+ +connect\(' "$trace" | sort -u -t '{' -k 2)
    ((display_connected)) || fail "$name: the trace shows no connection to the display :${DISPLAY#:}"
    [[ $must != *accessibility-bus* ]] || ((accessibility_connected)) ||
        fail "$name: the trace shows no connection to the accessibility bus $accessibility_bus"

    [[ -z $(find "$home" -mindepth 1) ]] || fail "$name: wrote into HOME: $(find "$home" -mindepth 1)"
    [[ $(find "$XDG_RUNTIME_DIR" | sort) == "$runtime_before" ]] ||
        fail "$name: wrote into XDG_RUNTIME_DIR: $(find "$XDG_RUNTIME_DIR")"
}

# The two runs differ in the bridge's switch alone, which the first run clears, whatever the
# environment the test was started in says.
footprint footprint display -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON
footprint footprint-accessibility 'display accessibility-bus' QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
finish
