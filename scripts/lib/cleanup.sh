# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Shell functions (sourced) for what a script leaves behind: one EXIT trap, set when this file is
# sourced, stops the processes the script started and removes its temporary directories, the last
# registered first, whatever way the script ends. A script that sources this sets no EXIT trap of
# its own: one would replace this one, so it registers its own steps with on_exit instead.
#
#   temp_dir VAR NAME    sets VAR to a new directory under TMPDIR named after NAME, removed at exit
#   stop_at_exit VAR     at exit, stops the process whose id VAR then holds (none when empty) and
#                        waits for it
#   on_exit COMMAND      runs COMMAND (a string, read at exit) at exit
#
# A step that fails does not keep the others from running, and the script's exit status stays its
# own. A script sets VAR empty before temp_dir VAR NAME, as shellcheck does not see a variable set
# through its name.

cleanup_steps=()

on_exit() {
    cleanup_steps+=("$1")
}

stop_at_exit() {
    on_exit "stop_process \"\${$1:-}\""
}

temp_dir() {
    local made
    made=$(mktemp -d "${TMPDIR:-/tmp}/$2.XXXXXX")
    printf -v "$1" %s "$made"
    on_exit "rm -rf $(printf %q "$made")"
}

# stop_process PID: ends the process PID (nothing when PID is empty or already gone) and waits for
# it, where it is this shell's child.
stop_process() {
    [[ -n ${1:-} ]] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

run_cleanup_steps() {
    local i
    for ((i = ${#cleanup_steps[@]} - 1; i >= 0; i--)); do
        eval "${cleanup_steps[i]}" || true
    done
    cleanup_steps=()
}
trap run_cleanup_steps EXIT
