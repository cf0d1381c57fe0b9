# shellcheck shell=bash
# How the test scripts check and report: each failed check is reported by `fail` and counted, the
# script goes on to its other checks, and `finish` ends it with status 1 when any failed. Closing
# the clock as a user does is a check of its own that several of them make. Sourced, never run; it
# defines functions and starts the count of failed checks, `failures`, at 0.

failures=0

# fail MESSAGE...: reports a failed check on standard error and counts it in `failures`.
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# finish: ends the script, with status 1 and the number of failed checks when any failed, else
# with status 0. Either line ends with `checks_note` when the script set one (where it left
# screenshots or logs to look at).
finish() {
    local note=${checks_note:+; $checks_note}
    if ((failures > 0)); then
        echo "$failures check(s) failed$note" >&2
        exit 1
    fi
    echo "all checks passed$note"
    exit 0
}

# close_clock [NAME] [SECONDS]: closes the clock's window `wid` through the window manager, as a
# user does, and checks that the program `pid` (a child of this shell) then ends within SECONDS
# (5) with status 0; one that does not end is killed, so that the script never hangs on it. Clears
# pid and wid. NAME, when given, starts the messages.
close_clock() {
    local prefix=${1:+$1: } seconds=${2:-5} status=0
    wmctrl -i -c "$wid"
    if ! timeout "$seconds" tail --pid="$pid" -f /dev/null; then
        fail "${prefix}the program did not end after closing"
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid='' wid=''
        return
    fi
    wait "$pid" || status=$?
    pid='' wid=''
    ((status == 0)) || fail "${prefix}exit status $status after closing"
}
