#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program under the desktop's colour theme (run inside scripts/with-desktop.sh): with no
# platform theme, with qt6ct's "darker" colours and with GTK's Adwaita:dark through Qt's gtk3
# theme, the window stays white with red text. Every pixel of the client area is white or the red
# blended into white. For each theme a plain widget's palette, read under the same environment by
# the palette probe, shows which colours the theme handed out, so that a dark theme that never took
# effect cannot pass for a fix.
#
#   desktop-themes.sh PATH/TO/velmora PATH/TO/velmora-palette-probe
set -euo pipefail

probe=$2
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"

# qt6ct reads its settings from XDG_CONFIG_HOME; a private one keeps the user's own out of the test.
config=
temp_dir config velmora-themes
mkdir -p "$config/qt6ct"
cat >"$config/qt6ct/qt6ct.conf" <<'EOF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
EOF

# The brightest a colour channel of a dark palette's window colour may be (qt6ct's darker and
# Adwaita:dark give 0x32 and 0x22 at most), and the darkest a light one's.
dark_at_most=$((0x60))
light_at_least=$((0xc0))
# How far a pixel may stray from white-with-red, out of 255: red below 255, green unlike blue.
tolerance=3

# channels #RRGGBB: the three channels in decimal.
channels() {
    echo "$((16#${1:1:2})) $((16#${1:3:2})) $((16#${1:5:2}))"
}

# expect_palette NAME dark|light ENV...: a plain widget started with ENV (for `env`: unsets first)
# gets a dark (or light)
# window colour.
expect_palette() {
    local name=$1 shade=$2 window base r g b
    shift 2
    # The probe only reads the palette; GTK keeps a few allocations until the end, which the
    # sanitizer build's leak checker would report as the probe's.
    read -r _ window _ base < <(env "$@" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$probe" 2>"$shots/$name-probe.err" | tr '\n' ' ') || true
    echo "$name: a plain widget's palette: Window $window, Base $base"
    [[ $window =~ ^#[0-9a-f]{6}$ ]] || {
        fail "$name: the palette probe printed no colour ($(head -c 300 "$shots/$name-probe.err"))"
        return
    }
    read -r r g b < <(channels "$window")
    if [[ $shade == dark ]]; then
        ((r <= dark_at_most && g <= dark_at_most && b <= dark_at_most)) ||
            fail "$name: the theme did not take effect: window colour $window is not dark"
    else
        ((r >= light_at_least && g >= light_at_least && b >= light_at_least)) ||
            fail "$name: window colour $window is not light"
    fi
}

# off_colour PNG: the largest deviation from white-with-red of any pixel (the larger of 255 minus
# red and the difference of green and blue, out of 255) and how many pixels deviate by more than
# the tolerance.
off_colour() {
    local deviation=(-separate \( -clone "1,2" -compose difference -composite \) \( -clone 0 -negate \)
        -delete 0-2 -compose lighten -composite)
    echo "$(convert "$1" "${deviation[@]}" -format '%[fx:int(255 * maxima + 0.5)]' info:)" \
        "$(convert "$1" "${deviation[@]}" -threshold "$(awk -v t="$tolerance" 'BEGIN { print (t + 0.5) / 2.55 }')%" \
            -format '%[fx:int(w * h * mean + 0.5)]' info:)"
}

# theme_case NAME dark|light ENV...: the palette under ENV, then the clock under ENV at true
# 16:44:58 on a faked clock: white and red only, the time drawn, nothing on standard error.
theme_case() {
    local name=$1 shade=$2 worst count total red
    shift 2
    expect_palette "$name" "$shade" "$@"
    launch "$name" "$@" LC_ALL=C LD_PRELOAD="$faketime_lib" FAKETIME='@2026-12-14 16:44:58' ||
        return 0
    sleep 2.5
    alive "$name"
    expect_time "$name" '17:00:0[0-9]'
    read -r worst count < <(off_colour "$shots/$name.png")
    total=$(convert "$shots/$name.png" -format '%[fx:w * h]' info:)
    red=$(red_pixels "$shots/$name.png")
    echo "$name: $red red pixels; largest deviation from white-with-red $worst/255," \
        "$count of $total pixels beyond $tolerance"
    ((count == 0)) ||
        fail "$name: $count of $total client pixels are neither white nor red on white (worst $worst/255)"
    ((red > 2000)) || fail "$name: no time drawn ($red red pixels)"
    ! grep -q '^velmora:' "$shots/$name.err" ||
        fail "$name: reported a failure: $(head -c 300 "$shots/$name.err")"
    stop
}

# Every case reads its settings from the private configuration folder, so that the user's own
# (GTK's font rendering, say) stay out of it.
theme_case no-theme light -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE -u GTK_THEME \
    XDG_CONFIG_HOME="$config"
theme_case qt6ct-darker dark -u QT_STYLE_OVERRIDE -u GTK_THEME \
    QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$config"
theme_case gtk3-adwaita-dark dark -u QT_STYLE_OVERRIDE \
    QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark XDG_CONFIG_HOME="$config"

finish
