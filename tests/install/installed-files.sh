#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# What `cmake --install` lays out under a scratch DESTDIR: the program, the desktop entry, the icon
# at every size and as a scalable SVG in the hicolor theme, and the AppStream metainfo; the entry
# and the metainfo pass their validators and agree with each other and with the program on one
# application id; both carry the translations of resources/desktop/po in every language.
#
#   installed-files.sh BUILD_DIR APP_ID RELEASE LANGUAGE...
#
# RELEASE is the project's major.minor, which the metainfo must list as a dated release; the
# LANGUAGEs are the ones the program is translated into.
set -euo pipefail
build=$1
app_id=$2
release=$3
shift 3
languages=("$@")
po_dir=$(dirname "${BASH_SOURCE[0]}")/../../resources/desktop/po
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/cleanup.sh"

root=
temp_dir root velmora-install
DESTDIR=$root timeout 60 cmake --install "$build" --prefix /usr >"$root.log" 2>&1 ||
    { cat "$root.log" >&2; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
share=$root/usr/share
desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml

[[ -x $root/usr/bin/velmora ]] || fail "no executable usr/bin/velmora"
[[ -f $desktop ]] || fail "no desktop entry $desktop"
[[ -f $metainfo ]] || fail "no metainfo $metainfo"
((failures == 0)) || finish

# desktop-file-validate still exits 0 on errors it calls "will be fatal in the future".
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects the entry"
[[ -z $report ]] || echo "$report"
grep -qE '(error|warning):' <<<"$report" && fail "desktop-file-validate reports errors or warnings"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli rejects the metainfo"

# The entry starts the installed program and names an icon the theme has.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ -x $root/usr/bin/$(entry Exec | cut -d' ' -f1) ]] || fail "Exec= names no installed program"
[[ $(entry Icon) == "$app_id" ]] || fail "Icon= is '$(entry Icon)', expected $app_id"
for size in 16 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x$size/apps/$app_id.png
    if [[ ! -f $icon ]]; then
        fail "no ${size}x$size icon"
    elif [[ $(identify -format '%wx%h' "$icon") != "${size}x$size" ]]; then
        fail "the ${size}x$size icon is $(identify -format '%wx%h' "$icon")"
    fi
done
# The scalable icon, for the sizes between and above: an SVG square like the PNGs.
svg=$share/icons/hicolor/scalable/apps/$app_id.svg
if [[ ! -f $svg ]]; then
    fail "no scalable icon"
elif [[ $(xmllint --xpath 'local-name(/*)' "$svg" 2>/dev/null) != svg ]]; then
    fail "the scalable icon is not an SVG"
elif ! [[ $(xmllint --xpath 'string(/*/@viewBox)' "$svg") =~ ^0\ 0\ ([0-9.]+)\ ([0-9.]+)$ &&
    ${BASH_REMATCH[1]} == "${BASH_REMATCH[2]}" ]]; then
    fail "the scalable icon's viewBox is not a square at the origin"
fi

# The metainfo names the same application and its entry, and carries the release and rating that
# software centres show. It has no screenshot: the project publishes no address to load one from.
xml() { xmllint --xpath "$1" "$metainfo" 2>/dev/null || true; }
[[ $(xml 'string(/component/id)') == "$app_id" ]] || fail "metainfo id is not $app_id"
[[ $(xml 'string(/component/launchable[@type="desktop-id"])') == "$app_id.desktop" ]] ||
    fail "metainfo does not launch $app_id.desktop"
[[ $(xml "string(/component/releases/release[@version=\"$release\"]/@date)") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
    fail "no dated release $release"
[[ $(xml 'string(/component/content_rating/@type)') == oars-1.1 ]] || fail "no content rating"

# Each language's texts are the ones its .po file holds, the German ones in full and for the others
# the comment a menu shows and the summary and paragraphs a software centre shows.
# msgstr PO MSGID: the translation of MSGID in PO, empty where it has none. msgexec hands the command
# each message's translation, and its text in MSGEXEC_MSGID.
# shellcheck disable=SC2016 # the inner shell expands them
msgstr() { MSGID=$2 msgexec -i "$1" sh -c '[ "$MSGEXEC_MSGID" != "$MSGID" ] || cat'; }
for language in "${languages[@]}"; do
    po=$po_dir/$language.po
    if [[ ! -f $po ]]; then
        fail "no $po"
        continue
    fi
    keys=(Comment)
    [[ $language != de ]] || keys=(Name GenericName Comment Keywords)
    for key in "${keys[@]}"; do
        want=$(msgstr "$po" "$(entry "$key")")
        got=$(sed -n "s/^$key\[$language\]=//p" "$desktop")
        [[ -n $want ]] || fail "$po does not translate $key"
        [[ $got == "$want" ]] || fail "${key}[$language] is '$got', where $po has '$want'"
    done
    want=$(msgstr "$po" "$(xml 'string(/component/summary[not(@xml:lang)])')")
    got=$(xml "string(/component/summary[@xml:lang=\"$language\"])")
    [[ -n $want && $got == "$want" ]] ||
        fail "the metainfo's $language summary is '$got', where $po has '$want'"
    paragraphs=$(xml "count(/component/description/p[@xml:lang=\"$language\"])")
    [[ $paragraphs == "$(xml 'count(/component/description/p[not(@xml:lang)])')" ]] ||
        fail "the metainfo's description has $paragraphs paragraph(s) in $language"
done

# The program hands the same id to the toolkit, which makes it the window's application id.
# Not grep -q: it would leave the writer a closed pipe, which pipefail counts as a failure.
strings -e l "$root/usr/bin/velmora" | grep -xF "$app_id" >/dev/null || fail "the program does not carry $app_id"

finish
