#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program in awkward locales and at awkward window sizes (run inside
# scripts/with-desktop.sh on a large screen). Each locale: the program starts, keeps running, says
# nothing on standard error and shows a time whose seconds change at every tick; under Arabic, its
# translation (which turns the application right to left) leaves the window as it is. Each size: the
# program keeps running without using more than a little CPU, and after a minimised spell the time
# shows again, and is the time of now, at the next tick after the window is restored.
#
#   locales-and-sizes.sh PATH/TO/velmora PATH/TO/velmora-xprobe
set -euo pipefail

xprobe=$2
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"

use_faked_clock

# CPU share of one core over SECONDS, in percent, from the process's clock ticks.
cpu_percent_over() {
    local before after hz
    hz=$(getconf CLK_TCK)
    before=$(cpu_ticks)
    sleep "$1"
    after=$(cpu_ticks)
    awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$1" 'BEGIN { printf "%.1f", (a - b) * 100 / hz / s }'
}

# modest_cpu NAME SECONDS: the program used under a fifth of a core over SECONDS. A tick costs a
# few milliseconds even maximised on a large screen, so a fifth leaves room for a busy machine
# and still catches a loop that spins.
modest_cpu() {
    local percent
    percent=$(cpu_percent_over "$2")
    echo "$1: ${percent}% of a core"
    awk -v p="$percent" 'BEGIN { exit !(p < 20) }' || fail "$1: used ${percent}% of a core"
}

# seconds_tick NAME: the picture changes at every tick, as a time with seconds does outside the
# skew window (the faked clock below stays outside it).
seconds_tick() {
    local changes
    changes=$(picture_changes 2 | wc -l)
    ((changes >= 1)) || fail "$1: the picture did not change in 2 s, expected a change a second"
}

# quiet NAME: no failure reported on standard error (fontconfig may warn about a locale name it
# cannot parse; that is not the program's).
quiet() {
    ! grep -q '^velmora:' "$shots/$1.err" ||
        fail "$1: reported a failure: $(head -c 300 "$shots/$1.err")"
}

# --- locales. The clock is faked to 07:00 so that the true time shows; the C library knows none of
# these locales here (none is generated), which is the usual case for a name it has never heard of.
at=$(set_wall_clock "$clock" UTC "2026-12-14 07:00:00")
origin=$(TZ=UTC date -d "2026-12-14 07:00:00" +%s)
# shows_now NAME: the window shows the time of the faked clock now.
shows_now() {
    local faked
    faked=$(awk -v n="$(now_real)" -v o="$origin" -v a="$at" 'BEGIN { printf "%.3f", o + n - a }')
    expect_time "$1" "$(shown_between UTC "$(awk -v f="$faked" 'BEGIN { printf "%.3f", f - 1.1 }')" "$faked")"
}
time_with_seconds='[0-9]{1,2}:[0-9]{2}:[0-9]{2}(AM|PM)?'
locale_case() {
    local name=$1 pattern=$2
    shift 2
    launch "locale-$name" "$@" TZ=UTC "${faked_clock[@]}" || return 0
    sleep 1.6
    alive "locale-$name"
    seconds_tick "locale-$name"
    if [[ -n $pattern ]]; then
        expect_time "locale-$name" "$pattern"
    else
        shot "locale-$name"
        local red
        red=$(red_pixels "$shots/locale-$name.png")
        echo "locale-$name: $red red pixels"
        ((red > 2000)) || fail "locale-$name: no time drawn ($red red pixels)"
    fi
    quiet "locale-$name"
    stop
}
locale_case unknown-name "$time_with_seconds" LANG=xx_YY.UTF-8 LC_ALL= LC_TIME=
locale_case malformed-name "$time_with_seconds" LC_ALL='no such locale!'
locale_case nothing-set "$time_with_seconds" -u LANG -u LC_ALL -u LC_TIME
locale_case time-12-hour-language-german '[0-9]{1,2}:[0-9]{2}:[0-9]{2}AM' LANG=de_DE.UTF-8 LC_TIME=en_US.UTF-8 LC_ALL=
locale_case time-german-language-english "$time_with_seconds" LANG=en_US.UTF-8 LC_TIME=de_DE.UTF-8 LC_ALL=
# Right to left, with Arabic-Indic and Persian digits: no OCR for those, but drawn and ticking.
locale_case arabic-egypt '' LC_ALL=ar_EG.UTF-8
locale_case persian-iran '' LC_ALL=fa_IR.UTF-8

# The Arabic translation turns the application right to left; the clock window must not change.
# The same Arabic locale, once with its translation and once with LANGUAGE naming a language that
# has none, each on a clock that starts at the same moment: the first picture after the first tick
# shows the same time in both. (A clock stopped at one moment would never tick: the ticks wait for
# the wall clock's next second, and the two pictures would be of an empty window.)
started_clock=(LD_PRELOAD="$faketime_lib" FAKETIME="@2026-12-14 16:45:00")
for translated in yes no; do
    name=arabic-translated-$translated
    language=()
    [[ $translated == yes ]] || language=(LANGUAGE=pt)
    launch "$name" LC_ALL=ar_EG.UTF-8 "${language[@]}" TZ=UTC "${started_clock[@]}" || continue
    # Taken as soon as the first caption is drawn, well within the second that it shows.
    for _ in $(seq 50); do
        shot "$name"
        (($(red_pixels "$shots/$name.png") > 0)) && break
        sleep 0.1
    done
    (($(red_pixels "$shots/$name.png") > 0)) || fail "$name: no time was drawn within 5 s"
    alive "$name"
    stop
done
if [[ -f $shots/arabic-translated-yes.png && -f $shots/arabic-translated-no.png ]]; then
    expect_pixels alike "arabic-translated: the window under the Arabic translation against without" \
        "$shots/arabic-translated-yes.png" "$shots/arabic-translated-no.png"
fi

# --- window sizes, in one run of the clock
launch sizes LC_ALL=C TZ=UTC "${faked_clock[@]}"
sleep 1.5

# size NAME W H: the client size asked for; the window manager may keep it larger.
size() {
    xdotool windowsize "$wid" "$2" "$3"
    sleep 1.5
    alive "$1"
    modest_cpu "$1" 2
    shot "$1"
    local w h
    w=$(xwininfo -id "$wid" | awk '/^  Width:/ {print $2}')
    h=$(xwininfo -id "$wid" | awk '/^  Height:/ {print $2}')
    echo "$1: asked for ${2}x$3, got ${w}x$h"
}
size smallest 1 1
# Wider than 4.5 times the height, the label's top is negative and the text's upper part is cut
# off, but the rest shows.
size wide-and-short 2000 300
red=$(red_pixels "$shots/wide-and-short.png")
echo "wide-and-short: $red red pixels"
((red > 1000)) || fail "wide-and-short: no text drawn"
# Wider than about 13.5 times the height, the whole label lies above the client area.
size wider-and-shorter 2400 90
size tall-and-narrow 120 1900

# Maximised on a 3840 x 2160 screen: the largest text this desktop allows.
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
sleep 2.2
alive maximised
modest_cpu maximised 4
shows_now maximised
wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
sleep 1

# Minimised for many ticks, then restored.
xdotool windowminimize "$wid"
sleep 1
xprop -id "$wid" WM_STATE | grep -q 'Iconic' || fail "minimised: the window is not iconic"
modest_cpu minimised 8
alive minimised
wmctrl -i -a "$wid"
sleep 1.2
alive restored
shows_now restored
stop

finish
