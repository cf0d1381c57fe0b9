# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# A session of its own for what a script runs on a private display, X (scripts/lib/desktop.sh) or
# Wayland (scripts/with-weston.sh): nothing of the caller's desktop session reaches it. Sourced,
# never run; it defines a function and sets nothing else.

# private_session WORKDIR: what runs from here on gets a runtime directory of its own in WORKDIR,
# no session bus (so that Qt cannot start a stray one), and no Wayland display, Qt platform or
# session manager of the caller's.
private_session() {
    mkdir -m 0700 "$1/runtime"
    export XDG_RUNTIME_DIR="$1/runtime"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$1/no-session-bus"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
}
