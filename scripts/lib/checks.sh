# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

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

# differing_pixels A B [FUZZ]: prints how many pixels of the pictures A and B differ, a pixel
# differing where any of its red, green, blue and alpha differs by more than FUZZ (a percentage of
# the full scale, 0 unless given). Where the pictures cannot be read, or differ in size, it prints
# why instead and returns 2, so that a check built on it fails with that text rather than taking it
# for a count.
#
# The count is taken from the pictures' bytes, not from compare's metric, which is not the same
# from one ImageMagick to the next: 6 counts pixels; 7.1.2 prints "0 (0)" for alike pictures and
# counts a pixel with two of three channels changed as 0.67; 7.1.1 and 7.1.2 both count nothing
# where the first picture is stored in grey and the second differs from it only in colour.
differing_pixels() {
    local a=$1 b=$2 fuzz=${3:-0} dir size_a size_b said status=0
    fuzz=${fuzz%\%}
    size_a=$(identify -format '%wx%h\n' "$a" 2>&1 | head -n 1)
    size_b=$(identify -format '%wx%h\n' "$b" 2>&1 | head -n 1)
    if ! [[ $size_a =~ ^[0-9]+x[0-9]+$ && $size_b =~ ^[0-9]+x[0-9]+$ ]]; then
        echo "the pictures cannot be read: identify said '$size_a' of $a and '$size_b' of $b"
        return 2
    fi
    if [[ $size_a != "$size_b" ]]; then
        echo "the pictures differ in size: $size_a ($a) and $size_b ($b)"
        return 2
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-pixels.XXXXXX")
    # Eight bits each of red, green, blue and alpha, alpha opaque where a picture has none.
    if ! said=$(convert "${a}[0]" -depth 8 "rgba:$dir/a" 2>&1 &&
        convert "${b}[0]" -depth 8 "rgba:$dir/b" 2>&1); then
        rm -rf "$dir"
        echo "the pictures cannot be read: convert said '$said'"
        return 2
    fi
    # cmp lists each differing byte as its offset from 1 and both values in octal.
    cmp -l "$dir/a" "$dir/b" >"$dir/bytes" 2>"$dir/cmp.err" || status=$?
    if ((status > 1)); then
        echo "the pictures' bytes cannot be compared: cmp said '$(cat "$dir/cmp.err")'"
        rm -rf "$dir"
        return 2
    fi
    awk -v fuzz="$fuzz" '
        function octal(text,    value, i) {
            for (i = 1; i <= length(text); i++) value = value * 8 + substr(text, i, 1)
            return value
        }
        {
            difference = octal($2) - octal($3)
            if (difference < 0) difference = -difference
            pixel = int(($1 - 1) / 4)
            if (difference > fuzz * 255 / 100 && pixel != counted) { count++; counted = pixel }
        }
        BEGIN { counted = -1 }
        END { print count + 0 }' "$dir/bytes"
    rm -rf "$dir"
}

# expect_pixels alike|different WHAT A B [FUZZ]: checks that the pictures A and B differ in no
# pixel beyond FUZZ, or in at least one, and says how many differ. A failure names WHAT, with the
# count or, where there is none, with why the pictures could not be compared.
expect_pixels() {
    local want=$1 what=$2 count
    if ! count=$(differing_pixels "$3" "$4" "${5:-0}"); then
        fail "$what: the pictures could not be compared: $count"
        return
    fi
    echo "$what: $count pixel(s) differ"
    case $want in
    alike) ((count == 0)) || fail "$what: $count pixel(s) differ, none should" ;;
    different) ((count > 0)) || fail "$what: no pixel differs" ;;
    *) fail "$what: expect_pixels was asked for '$want', not alike or different" ;;
    esac
}
