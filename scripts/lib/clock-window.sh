# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# What the scripts that run the real clock share, whether they test it or take the documentation's
# pictures of it: finding its window, the faked-clock library, reading the red text off a
# screenshot, and what the clock may show for a moment of the wall clock. Sourced, never run; it
# defines functions and the clock's caption, and sets nothing else.

# The window's caption as the program sets it (app/Form1.cpp): the scripts and the tests of the
# real window find it, and check it, by this text.
clock_caption='Velmora V1.0'

# faketime_library: the path of libfaketime's preload library as Debian installs it, wherever the
# machine's multiarch directory is; fails with a message where it is missing.
faketime_library() {
    local candidate
    for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [[ -e $candidate ]] && { echo "$candidate"; return 0; }
    done
    echo "libfaketime.so.1 not found (Debian's libfaketime package)" >&2
    return 1
}

# find_clock_window [SECONDS [PID]]: waits up to SECONDS (20) for the clock's window, by its
# caption (and, given PID, of that process or a child of it, such as a program run under strace:
# the window of a clock just ended may still be there), on $DISPLAY and prints its id; fails when
# none appears. Each look is a search of its own: a window that a toolkit makes and destroys while
# the search walks the tree makes that one search fail (BadWindow), and `xdotool search --sync`
# gives up then instead of looking again.
find_clock_window() {
    local wid deadline=$((SECONDS + ${1:-20})) owner owners
    # xdotool reads the name as a regular expression, in which the caption's dot would match any
    # character.
    local pattern="^${clock_caption//./\\.}\$"
    while ((SECONDS < deadline)); do
        wid=
        if [[ -n ${2:-} ]]; then
            mapfile -t owners < <(echo "$2"; pgrep -P "$2" || true)
            for owner in "${owners[@]}"; do
                # Without --all, xdotool takes a window that meets either condition: any window of
                # the process, whatever its caption.
                wid=$(xdotool search --all --onlyvisible --pid "$owner" --name "$pattern" 2>/dev/null |
                    head -n 1) || true
                [[ -n $wid ]] && break
            done
        else
            wid=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
        fi
        [[ -n $wid ]] && { echo "$wid"; return 0; }
        sleep 0.1
    done
    return 1
}

# red_mask IN OUT [CONVERT-OPTIONS...]: the clock's red text of picture IN as black on white in OUT
# ("-" for a PNG on standard output); options after OUT are applied to the mask before it is written.
red_mask() {
    local in=$1 out=$2
    shift 2
    [[ $out == - ]] && out=png:-
    convert "$in" -fuzz 30% -fill black -opaque 'rgb(255,0,0)' -fill white +opaque black "$@" "$out"
}

# red_pixels PNG: how many pixels of the picture are the clock's red.
red_pixels() {
    red_mask "$1" - | convert - -format '%[fx:int(w*h*(1-mean)+0.5)]' info:
}

# red_box PNG [CROP]: the bounding box of the red pixels as "W H X Y", within the CROP geometry of
# the picture when one is given.
red_box() {
    local crop=()
    [[ -n ${2:-} ]] && crop=(-crop "$2" +repage)
    red_mask "$1" - "${crop[@]}" | convert - -format '%@' info: |
        sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/'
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
