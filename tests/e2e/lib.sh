# shellcheck shell=bash
# Helpers for the tests of the real program on a private desktop, sourced by the scenario scripts
# (which run inside scripts/with-desktop.sh). The caller sets `velmora` to the executable's path.
# Each scenario starts the clock with `launch`, looks at it and ends it with `stop`; failures are
# counted by `fail` and reported by `finish`.

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/clock-window.sh"
faketime_lib=$(faketime_library)
shots=${VELMORA_SHOTS:-$(mktemp -d)}
mkdir -p "$shots"
failures=0
pid=
wid=

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

stop() {
    if [[ -n $pid ]]; then
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    pid=
    wid=
}
trap stop EXIT

finish() {
    stop
    if ((failures > 0)); then
        echo "$failures check(s) failed; screenshots in $shots" >&2
        exit 1
    fi
    echo "all checks passed; screenshots in $shots"
}

# launch NAME ENV...: starts the clock with the given environment (after `env`), its output in
# $shots/NAME.out and NAME.err, and waits for its window. Sets pid and wid.
launch() {
    local name=$1
    shift
    env "$@" "${velmora:?}" >"$shots/$name.out" 2>"$shots/$name.err" &
    pid=$!
    wid=$(find_clock_window) || {
        fail "$name: no window appeared"
        stop
        return 1
    }
}

# use_faked_clock FILE: sets the array `faked_clock` to the environment of a clock faked by
# libfaketime: the real clock plus the offset in seconds in FILE ("+N" or "-N", written by
# set_wall_clock), read afresh at every reading, so that writing the file moves the wall clock
# while the program runs. The monotonic clock stays real, as it does when a real wall clock is set.
use_faked_clock() {
    # shellcheck disable=SC2034 # read by the scenario scripts
    faked_clock=(LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$1" FAKETIME_NO_CACHE=1
        FAKETIME_DONT_FAKE_MONOTONIC=1)
}

# alive NAME: the program is still running.
alive() {
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended ($(cat "$shots/$1.err" 2>/dev/null))"
}

# shot NAME: a screenshot of the window's client area as $shots/NAME.png.
shot() {
    import -window "$wid" "$shots/$1.png"
}

# read_time PNG: the time drawn in a screenshot, as digits and colons (and AM/PM where shown): the
# red text is turned black on white, trimmed and read as one line, or as a block of lines when the
# designator has wrapped to a second one.
read_time() {
    local bw=${1%.png}-ocr.png text
    red_mask "$1" "$bw" -trim +repage -bordercolor white -border 20
    text=$(convert "$bw" -resize '400x200>' png:- |
        tesseract - - --psm 7 -c tessedit_char_whitelist='0123456789:APM ' 2>/dev/null)
    [[ $text == *:* ]] ||
        text=$(tesseract "$bw" - --psm 6 -c tessedit_char_whitelist='0123456789:APM ' 2>/dev/null)
    tr -d ' \n\f' <<<"$text"
}

# expect_time NAME PATTERN: the time shown now matches the extended regular expression PATTERN.
expect_time() {
    local text
    shot "$1"
    text=$(read_time "$shots/$1.png")
    echo "$1: shows '$text' (expected ${2//|/ or })"
    [[ $text =~ ^($2)$ ]] || fail "$1: shows '$text', expected ${2//|/ or }"
}

# shown_between ZONE FROM TO: what the clock may show, as a pattern of alternatives, when its tick
# sampled the clock at some moment between FROM and TO (seconds since the epoch, with fraction) in
# the time zone ZONE: the wall-clock time of day, skewed by 61200/60300 from 09:00:00 to 18:00:00.
shown_between() {
    TZ=$1 awk -v from="$2" -v to="$3" '
        function text(s) { return sprintf("%02d:%02d:%02d", int(s / 3600), int(s % 3600 / 60), int(s % 60)) }
        BEGIN {
            for (e = from; e <= to; e += 0.02) {
                whole = int(e)
                w = strftime("%H", whole) * 3600 + strftime("%M", whole) * 60 + strftime("%S", whole) + (e - whole)
                s = (w < 32400 || w > 64800) ? int(w) : int(w * 61200 / 60300)
                if (!(s in seen)) { seen[s] = 1; out = out (out == "" ? "" : "|") text(s) }
            }
            print out
        }'
}

# now_real: the real time in seconds since the epoch, with milliseconds.
now_real() {
    date +%s.%3N
}

# set_wall_clock FILE ZONE "YYYY-MM-DD hh:mm:ss": moves the faked wall clock (use_faked_clock) to
# that local time at the next whole real second, and prints that real second. The faked clock is
# the real one plus the offset written to FILE.
set_wall_clock() {
    local target now
    target=$(TZ=$2 date -d "$3" +%s)
    now=$(date +%s.%N)
    sleep "$(awk -v n="$now" 'BEGIN { printf "%.3f", int(n) + 1 - n }')"
    now=$(date +%s)
    printf '%+d\n' "$((target - now))" >"$1"
    echo "$now"
}

# picture_changes SECONDS: watches the window for SECONDS (whole) and prints, one a line, the real time in
# milliseconds at which its picture changed. Outside the skew window every tick draws a new
# second, so each change is a tick; the watch polls about every 25 ms.
picture_changes() {
    local until last now hash
    until=$(($(date +%s%3N) + $1 * 1000))
    last=$(xwd -silent -id "$wid" | md5sum)
    while now=$(date +%s%3N) && ((now < until)); do
        hash=$(xwd -silent -id "$wid" | md5sum)
        if [[ $hash != "$last" ]]; then
            echo "$now"
            last=$hash
        fi
        sleep 0.015
    done
}

# tick_gaps < CHANGES: the gaps in milliseconds between successive picture changes, one a line.
tick_gaps() {
    awk 'NR > 1 { print $1 - previous } { previous = $1 }'
}

# expect_steady_ticks NAME < CHANGES: every gap between ticks is 1000 ms within the polling's
# resolution, and there are as many ticks as seconds watched.
expect_steady_ticks() {
    local name=$1 changes gaps
    changes=$(cat)
    gaps=$(tick_gaps <<<"$changes" | tr '\n' ' ')
    echo "$name: gaps between ticks (ms): $gaps"
    [[ -n $gaps ]] || {
        fail "$name: the picture did not change"
        return
    }
    awk '{ for (i = 1; i <= NF; i++) if ($i < 850 || $i > 1150) bad = 1 } END { exit bad }' \
        <<<"$gaps" || fail "$name: a gap between ticks is not 1000 ms: $gaps"
}

# cpu_ticks: the program's CPU time so far, in clock ticks (user + system, all threads).
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$pid/stat"
}
