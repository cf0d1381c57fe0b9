# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# The options that scripts/with-desktop.sh and scripts/with-weston.sh share, read from the front of
# their arguments (sourced).
#
#   screen_options NAME "$@"; shift "$options_taken"
#
# reads --screen WxH (1280x1024 by default) and --NAME N (empty by default) in any order, and sets
# screen, width and height, the variable NAME and options_taken, the count of arguments they took.
# A wrong option or value, or no command after them, is said on standard error with the script's
# usage, and ends the script with status 2; what N may be is the script's to check.

# shellcheck disable=SC2034 # width and height are for the scripts that source this one
screen_options() {
    local name=$1 usage
    shift
    usage="usage: $0 [--screen WxH] [--$name N] COMMAND [ARG...]"
    screen=1280x1024
    printf -v "$name" %s ''
    options_taken=0
    while [[ ${1:-} == --* ]]; do
        [[ $1 == --screen || $1 == "--$name" ]] || { echo "$0: unknown option $1; $usage" >&2; exit 2; }
        [[ $# -ge 2 ]] || { echo "$0: $1 wants a value; $usage" >&2; exit 2; }
        if [[ $1 == --screen ]]; then
            screen=$2
        else
            printf -v "$name" %s "$2"
        fi
        shift 2
        options_taken=$((options_taken + 2))
    done
    [[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
    [[ $screen =~ ^([1-9][0-9]*)x([1-9][0-9]*)$ ]] || { echo "$0: --screen wants WxH" >&2; exit 2; }
    width=${BASH_REMATCH[1]}
    height=${BASH_REMATCH[2]}
}
