#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# What the real program touches (run inside scripts/with-desktop.sh): started with a fresh HOME
# under strace, left to tick, resized and closed, it opens no file for writing, creates, renames
# or removes nothing, binds and listens on no socket, and connects to nothing but the session's
# local sockets: the X display and the session bus.
#
#   footprint.sh PATH/TO/velmora
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"

home=
temp_dir home velmora-home
trace=$shots/footprint.strace
runtime_before=$(find "$XDG_RUNTIME_DIR" | sort)

traced_calls=open,openat,openat2,creat,truncate,mkdir,mkdirat,mknod,mknodat,link,linkat
traced_calls+=,symlink,symlinkat,rename,renameat,renameat2,unlink,unlinkat,rmdir,socket,bind
traced_calls+=,listen,connect
# Fontconfig rewrites its cache on the first run of any program after a font package changed:
# the library's cache, not a write of the clock's. It is brought up to date first, so that what
# is traced is the clock's own doing.
fc-cache >/dev/null 2>&1 || fail "fc-cache could not bring the font cache up to date"
# strace runs the clock (as its child), so `pid` is strace's and ending it ends both.
launch footprint HOME="$home" strace -f -qq -e signal=none -e trace="$traced_calls" -o "$trace" \
    -- "$velmora"
sleep 2.5
xdotool windowsize "$wid" 500 300
sleep 1.5
close_clock footprint 10

echo "footprint: $(wc -l <"$trace") calls traced"
# Every check below looks for what must not be there, so a trace in a form they cannot read would
# pass them all: it has to show, in the form read here, the program opening its libraries.
grep -qE '^[0-9]+ +(open|openat|openat2)\(.*O_RDONLY' "$trace" ||
    fail "the trace shows no file opened, in the form read here: $(head -c 300 "$trace")"
# Only calls that succeeded matter: an attempt that failed changed nothing.
succeeded=$(grep -Ev '= -1 E|<unfinished|resumed>.*= -1 E' "$trace" || true)

writes=$(grep -E '(open|openat|openat2|creat)\(' <<<"$succeeded" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(' || true)
[[ -z $writes ]] || fail "opened for writing: $writes"

changes=$(grep -E '^[0-9]+ +(truncate|mkdir|mkdirat|mknod|mknodat|link|linkat|symlink|symlinkat|rename|renameat|renameat2|unlink|unlinkat|rmdir)\(' <<<"$succeeded" || true)
[[ -z $changes ]] || fail "changed the file system: $changes"

servers=$(grep -E '^[0-9]+ +(bind|listen)\(' "$trace" || true)
[[ -z $servers ]] || fail "bound or listened: $servers"

sockets=$(grep -E '^[0-9]+ +socket\(' "$trace" | grep -v 'socket(AF_UNIX' || true)
[[ -z $sockets ]] || fail "opened a socket that is not a Unix-domain one: $sockets"

# The display's socket (abstract or in /tmp/.X11-unix) and the session bus's address; the display's
# must be among them, since the window was shown.
display_connected=0
bus_path=${DBUS_SESSION_BUS_ADDRESS#unix:path=}
bus_path=${bus_path%%,*}
while read -r line; do
    [[ $line =~ sun_path=@?\"([^\"]*)\" ]] || {
        fail "connected to something without a path: $line"
        continue
    }
    target=${BASH_REMATCH[1]}
    case $target in
        "/tmp/.X11-unix/X${DISPLAY#:}")
            display_connected=1
            echo "footprint: connects to $target"
            ;;
        "$bus_path") echo "footprint: connects to $target" ;;
        *) fail "connected to $target" ;;
    esac
done < <(grep -E '^[0-9]+ +connect\(' "$trace" | sort -u -t '{' -k 2)
((display_connected)) || fail "the trace shows no connection to the display :${DISPLAY#:}"

[[ -z $(find "$home" -mindepth 1) ]] || fail "wrote into HOME: $(find "$home" -mindepth 1)"
[[ $(find "$XDG_RUNTIME_DIR" | sort) == "$runtime_before" ]] ||
    fail "wrote into XDG_RUNTIME_DIR: $(find "$XDG_RUNTIME_DIR")"

finish
