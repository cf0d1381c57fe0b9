#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program as a blind user hears it (run inside scripts/with-desktop.sh and
# scripts/with-session-bus.sh): the real screen reader, Orca, on a private session bus with an
# accessibility bus and registry of its own, its speech written as text by speech-dispatcher,
# and the clock's wall clock faked to 16:45:00 (true time, so it shows 17:00:0x). In English and in
# German:
#   - the window appearing: Orca speaks the caption and, within a few seconds, the time shown;
#   - 12 s idle with the window focused: at most one utterance with a time;
#   - where am I (KP_Enter): the time the window shows then, within 2 s, and what it is;
#   - a screen reader started after the clock, with accessibility off until then: within 5 s the
#     clock is on the accessibility bus, and switching back to it (Alt+Tab) speaks the caption and
#     the time.
# Every process started here is stopped by its id; scripts/with-session-bus.sh checks that none
# is left.
#
#   screen-reader.sh PATH/TO/velmora
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$here/../../scripts/lib/scenario.sh" "$@"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/session-bus.sh
source "$here/../../scripts/lib/session-bus.sh"

work=
temp_dir work velmora-orca
orca_pid=
speechd_pid=
other_pid=

# A user of its own: Orca and speech-dispatcher read and write their settings there.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
# And so do the services that the bus starts: the settings' writer among them, which would write
# the desktop's settings into the caller's home.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME ||
    { fail "the session bus did not take the private user's folders"; finish; }
unset LANGUAGE LC_ALL LC_MESSAGES LC_TIME

# The English and German locales, compiled here where the system has not generated them (a fresh
# Debian has only C.UTF-8): Orca and speech-dispatcher take their language from the C library's
# locale, not only from LANG.
for locale in en_US de_DE; do
    # Not grep -q: it would leave the writer a closed pipe, which pipefail counts as a failure.
    if ! locale -a 2>/dev/null | grep -ix "$locale.utf-\?8" >/dev/null; then
        mkdir -p "$work/locales"
        localedef -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8" 2>>"$shots/localedef.log" ||
            { fail "cannot compile the $locale.UTF-8 locale: $(tail -n 3 "$shots/localedef.log")"; finish; }
        export LOCPATH=$work/locales
    fi
done

# Speech as text: every utterance becomes a line "SECONDS TEXT" (real time since the epoch) in
# $spoken. There is no sound device; ALSA's null device lets speech-dispatcher start all the same.
spoken=$shots/spoken.txt
: >"$spoken"
{
    echo 'AddModule "textlog" "sd_generic" "textlog.conf"'
    echo 'DefaultModule textlog'
    echo 'AudioOutputMethod "alsa"'
    echo 'AudioALSADevice "null"'
    grep -E '^SymbolsPreproc' /etc/speech-dispatcher/speechd.conf
} >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/textlog.conf" <<EOF
GenericExecuteSynth "echo \$(date +%s.%N) \'\$DATA\' >> $spoken"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "de" "de" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "de" "MALE1" "de"
DefaultVoice "MALE1"
EOF

cleanup() {
    stop
    stop_pid "$other_pid"
    stop_orca
    stop_pid "$speechd_pid"
    # Activated by the session bus when accessibility is switched on or off.
    stop_pid "$(owner_pid ca.desrt.dconf)"
    other_pid='' speechd_pid=''
}
on_exit cleanup
on_bus=(env DBUS_SESSION_BUS_ADDRESS="$bus")

"${on_bus[@]}" speech-dispatcher --run-single --timeout 0 --log-dir "$shots" \
    >"$shots/speechd.out" 2>&1 &
speechd_pid=$!
wait_for 20 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
    { fail "speech-dispatcher did not start: $(head -c 300 "$shots/speechd.out")"; finish; }

# accessibility true|false: the desktop's accessibility switch, as a settings panel sets it.
accessibility() {
    "${on_bus[@]}" gsettings set org.gnome.desktop.interface toolkit-accessibility "$1"
}

# enabled_status: what the accessibility bus answers when asked whether assistive tools listen,
# its IsEnabled property, which Qt reads to switch its bridge on or off: "true", "false", or the
# reply or error in full where it holds neither.
enabled_status() {
    local reply
    reply=$(dbus-send --bus="$bus" --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled 2>&1) || true
    if [[ $reply =~ boolean\ (true|false) ]]; then
        echo "${BASH_REMATCH[1]}"
    else
        echo "${reply//$'\n'/ }"
    fi
}
# shellcheck disable=SC2317,SC2329 # called only through wait_for
status_is() {
    [[ $(enabled_status) == "$1" ]]
}

# expect_enabled NAME true|false: within 10 s the bus says that assistive tools listen, or not. Up
# to at-spi2-core 2.60 (Debian 12 and 13) the bus says so from the desktop's switch alone; from 2.61
# (Debian testing) from whether a tool has asked for events, so only once a screen reader runs, and
# no longer once it has ended. Both say true while Orca runs and false with the switch off and no
# screen reader, the two moments checked here.
expect_enabled() {
    wait_for 10 status_is "$2" ||
        fail "$1: the accessibility bus reported IsEnabled '$(enabled_status)', expected $2"
}

# said_since LINE: what was spoken after the first LINE lines of $spoken.
said_since() {
    tail -n +"$(($1 + 1))" "$spoken"
}
lines_spoken() {
    wc -l <"$spoken"
}
# shellcheck disable=SC2317,SC2329 # called only through wait_for
spoken_after() {
    (($(lines_spoken) > $1))
}

# start_orca NAME ENV...: starts Orca with the environment ENV and waits until it has said that it
# is on.
start_orca() {
    local name=$1 before
    shift
    before=$(lines_spoken)
    # As a desktop does when the user switches the screen reader on; switched off, it stops Orca.
    "${on_bus[@]}" gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true
    "${on_bus[@]}" "$@" orca --debug-file="$shots/orca-$name.log" >"$shots/orca-$name.out" 2>&1 &
    orca_pid=$!
    wait_for 60 spoken_after "$before" || {
        fail "$name: Orca said nothing at start: $(tail -c 300 "$shots/orca-$name.out")"
        stop_orca
        return 1
    }
}

# stop_orca: Orca acts on SIGTERM only at its next event, so after the signal the screen reader is
# switched off in the desktop's settings, which Orca hears, and it is given key presses until it
# has ended.
stop_orca() {
    [[ -n $orca_pid ]] || return 0
    kill "$orca_pid" 2>/dev/null || true
    "${on_bus[@]}" gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled false
    for _ in $(seq 30); do
        running "$orca_pid" || break
        xdotool key shift 2>/dev/null || true
        sleep 0.5
    done
    stop_pid "$orca_pid"
    orca_pid=
}

# launch_clock NAME ENV...: starts the clock, its wall clock faked to 16:45:00 UTC from its start,
# and sets `started` to the real time it was started.
launch_clock() {
    local name=$1
    shift
    started=$(now_real)
    launch "$name" "${on_bus[@]}" "$@" TZ=UTC LD_PRELOAD="$faketime_lib" \
        FAKETIME='@2026-12-14 16:45:00'
}

# shown_range FROM TO: the range of times of day the clock may have shown, as "LOW HIGH" in seconds
# of the day, between the real moments FROM and TO: the faked wall clock is 16:45:00 at `started`;
# a tick shows the second it lands in (at most a second old), skewed by 61200/60300 in the
# afternoon.
shown_range() {
    awk -v started="$started" -v from="$1" -v to="$2" '
        function shown(real) { return int((60300 + real - started) * 61200 / 60300) }
        BEGIN { print shown(from - 1.2), shown(to) }'
}

# spoken_time TEXT: the first time of day spoken in TEXT ("5 colon 00 colon 07 PM", "17
# Doppelpunkt 00 Doppelpunkt 07"), in seconds of the day; nothing where TEXT has none.
spoken_time() {
    sed -nE 's/.*(^|[^0-9])([0-9]{1,2})[^0-9]+([0-9]{2})[^0-9]+([0-9]{2})( ?([AP])M)?.*/\2 \3 \4 \6/p' <<<"$1" |
        head -n 1 | awk '{
            h = $1 % 12 + ($4 == "P" ? 12 : ($4 == "A" ? 0 : $1 - $1 % 12))
            print h * 3600 + $2 * 60 + $3 }'
}

# utterances_with_time TEXT: how many lines of TEXT speak a time of day.
utterances_with_time() {
    grep -cE '[0-9]{1,2}[^0-9]+[0-9]{2}[^0-9]+[0-9]{2}' <<<"$1" || true
}

# wait_for_time SECONDS LINE: waits up to SECONDS for a time to be spoken after LINE lines.
wait_for_time() {
    local deadline=$((SECONDS + $1))
    while ((SECONDS < deadline)); do
        (($(utterances_with_time "$(said_since "$2")") > 0)) && return 0
        sleep 0.2
    done
    return 1
}

# expect_time_within NAME TEXT FROM TO: TEXT speaks a time within 2 s of what the window showed
# between the real moments FROM and TO.
expect_time_within() {
    local said range
    said=$(spoken_time "$2")
    range=$(shown_range "$3" "$4")
    if [[ -z $said ]]; then
        fail "$1: no time was spoken"
    elif ! awk -v s="$said" -v r="$range" 'BEGIN { split(r, b, " "); exit !(s >= b[1] - 2 && s <= b[2] + 2) }'; then
        fail "$1: spoke the time $said s of the day; the window showed $range (+-2 s)"
    fi
}

# is_active WINDOW: the window has the input focus.
# shellcheck disable=SC2317,SC2329 # called only through wait_for
is_active() {
    [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]
}

# focus_clock: activates the clock's window and waits until it has the input focus.
focus_clock() {
    xdotool windowactivate "$wid" 2>/dev/null || true
    wait_for 10 is_active "$wid"
}

# echo_speech WHAT TEXT: prints the lines of speech TEXT, without their times, for the log.
echo_speech() {
    echo "$1: $(cut -d' ' -f2- <<<"$2" | tr '\n' '|')"
}

# expect_window_announced NAME MARK: the clock's window has just appeared, MARK lines of speech
# before it: Orca speaks the caption, then within 8 s a time that the window showed (the first
# caption comes at the first tick).
expect_window_announced() {
    local name=$1 mark=$2 shown_at text
    shown_at=$(now_real)
    wait_for_time 10 "$mark" || true
    text=$(said_since "$mark")
    echo_speech "$name, the window appears" "$text"
    grep -q 'Velmora' <<<"$text" || fail "$name: the caption was not spoken when the window appeared"
    expect_time_within "$name, the window appears" "$text" "$started" "$(now_real)"
    awk -v a="$shown_at" -v b="$(sed -nE '/[0-9]{1,2}[^0-9]+[0-9]{2}[^0-9]+[0-9]{2}/{s/ .*//p;q}' <<<"$text")" \
        'BEGIN { exit !(b != "" && b - a < 8) }' ||
        fail "$name: the time was not spoken within 8 s of the window's appearing"
}

# expect_idle_silence NAME: with the clock focused, the seconds pass in silence: at most one
# utterance with a time in 12 s.
expect_idle_silence() {
    local name=$1 mark text
    mark=$(lines_spoken)
    sleep 12
    text=$(said_since "$mark")
    echo_speech "$name, 12 s idle" "$text"
    (($(utterances_with_time "$text") <= 1)) ||
        fail "$name: $(utterances_with_time "$text") utterances with a time in 12 s idle"
}

# expect_where_am_i NAME DESCRIPTION: where am I (KP_Enter), well after the name was first read,
# speaks the time shown now, not the one cached, and DESCRIPTION, what the time is.
expect_where_am_i() {
    local name=$1 description=$2 mark from to text
    sleep 1
    mark=$(lines_spoken)
    from=$(now_real)
    xdotool key KP_Enter
    wait_for_time 10 "$mark" || true
    to=$(now_real)
    sleep 1
    text=$(said_since "$mark")
    echo_speech "$name, where am I" "$text"
    expect_time_within "$name, where am I" "$text" "$from" "$to"
    grep -qF "$description" <<<"$text" ||
        fail "$name: where am I did not say what the time is ('$description')"
}

# focus_other_window NAME: shows another window and gives it the focus, so that the user has to
# switch to the clock. Sets other_pid.
focus_other_window() {
    local name=$1
    xmessage -title other-window 'another window' >/dev/null 2>&1 &
    other_pid=$!
    other_wid=
    wait_for 20 find_other_window || fail "$name: the other window did not appear"
    xdotool windowactivate "$other_wid" 2>/dev/null || true
    wait_for 10 is_active "$other_wid" || fail "$name: the other window did not get the focus"
}

# expect_on_bus_soon NAME: the clock, started with accessibility off, is on the accessibility bus
# within 5 s of a screen reader's start.
expect_on_bus_soon() {
    local name=$1 from
    from=$(now_real)
    if wait_for 5 on_accessibility_bus; then
        echo "$name: on the accessibility bus $(awk -v a="$from" -v b="$(now_real)" 'BEGIN { printf "%.1f", b - a }') s after Orca spoke"
    else
        fail "$name: the clock was not on the accessibility bus 5 s after Orca started"
    fi
}

# expect_switch_announced NAME: switching to the clock with Alt+Tab speaks the caption and the
# time shown.
expect_switch_announced() {
    local name=$1 mark from to text
    # An ordinary key first: Orca takes a window switch right after its own start for a key grab's.
    xdotool key shift
    sleep 1
    mark=$(lines_spoken)
    from=$(now_real)
    # Alt held around Tab as a hand holds it. Orca 48 reads the keys after the fact and, at each
    # key press, takes whatever window is active by then as its own; sent at once, the window
    # switch is over before it reads the first key, so it moves to the clock at the key press,
    # silently, and the focus that follows is no news to it.
    xdotool keydown alt
    sleep 0.3
    xdotool key Tab
    sleep 0.3
    xdotool keyup alt
    wait_for 10 is_active "$wid" ||
        fail "$name: Alt+Tab did not switch to the clock"
    wait_for_time 10 "$mark" || true
    to=$(now_real)
    text=$(said_since "$mark")
    echo_speech "$name, Alt+Tab to the clock" "$text"
    grep -q 'Velmora' <<<"$text" || fail "$name: the caption was not spoken on switching to the clock"
    expect_time_within "$name, Alt+Tab to the clock" "$text" "$from" "$to"
}

# scenario NAME LANG DESCRIPTION: the whole scenario in the language of LANG, NAME starting its
# messages; DESCRIPTION is what where-am-I should say the time is. Where Orca or the clock does
# not start, the failure is counted and the rest of the language is left out.
scenario() {
    local name=$1 description=$3 mark
    local env=(LANG="$2")

    # The screen reader runs first, as a blind user's does.
    accessibility true
    start_orca "$name" "${env[@]}" || return 0
    expect_enabled "$name, Orca running" true
    mark=$(lines_spoken)
    launch_clock "$name" "${env[@]}" || return 0
    expect_window_announced "$name" "$mark"
    focus_clock || fail "$name: the clock's window did not get the focus"
    expect_idle_silence "$name"
    expect_where_am_i "$name" "$description"
    alive "$name"
    stop
    stop_orca

    # A screen reader started after the clock, which started with accessibility off. Another
    # window has the focus meanwhile, so that the user switches to the clock.
    accessibility false
    expect_enabled "$name-late, no screen reader and the switch off" false
    launch_clock "$name-late" "${env[@]}" || return 0
    sleep 2
    focus_other_window "$name-late"
    start_orca "$name-late" "${env[@]}" || return 0
    expect_on_bus_soon "$name-late"
    expect_switch_announced "$name-late"
    alive "$name-late"
    stop
    stop_pid "$other_pid"
    other_pid=
    stop_orca
}

# find_other_window: sets other_wid to the other window's id, once it is shown.
# shellcheck disable=SC2317,SC2329 # called only through wait_for
find_other_window() {
    other_wid=$(xdotool search --onlyvisible --name '^other-window$' 2>/dev/null | head -n 1)
    [[ -n $other_wid ]]
}

# on_accessibility_bus: an application named velmora is registered on the accessibility bus.
# shellcheck disable=SC2317,SC2329 # called only through wait_for
on_accessibility_bus() {
    "${on_bus[@]}" timeout 10 /usr/bin/python3 -c '
import sys, pyatspi
desktop = pyatspi.Registry.getDesktop(0)
names = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)]
sys.exit(0 if "velmora" in names else 1)' 2>/dev/null
}

scenario english en_US.UTF-8 'Current time'
scenario german de_DE.UTF-8 'Aktuelle Uhrzeit'
cleanup
finish
