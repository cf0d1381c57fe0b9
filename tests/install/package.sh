#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The Debian package: cpack builds it, lintian finds nothing to report, its control fields name the
# packages of this release that hold the libraries it links, the font and the platform plugins,
# apt would install it, it carries the files a desktop and Debian's policy need, and the program
# unpacked from it, started by its desktop entry, opens its window and ticks (run this inside
# scripts/with-desktop.sh).
#
#   package.sh BUILD_DIR APP_ID RELEASE VERSION VERSION_TEXT [--hardened]
#
# RELEASE is the project's major.minor, the package's version; VERSION and VERSION_TEXT are what
# the executable's metadata carries (see tests/build/executable.sh).
set -euo pipefail
build=$1
app_id=$2
release=$3
version=$4
version_text=$5
hardened=${6:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$here/../../scripts/lib/clock-window.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$here/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$here/../../scripts/lib/cleanup.sh"

temp_dir work velmora-package
pid=
stop_at_exit pid

timeout 180 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name '*.deb')
((${#debs[@]} == 1)) || { echo "expected one package, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# --- lintian: no errors and no warnings
timeout 300 lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
    fail "lintian reports errors or warnings"

# --- control fields
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == velmora ]] || fail "package name is '$(field Package)'"
[[ $(field Version) == "$release" ]] || fail "version is '$(field Version)', expected $release"
depends=$(field Depends)
echo "Depends: $depends"
# The package names of a relationship field, one a line, versions and alternatives dropped.
names() { sed -E 's/\([^)]*\)//g; s/[,|]/\n/g' <<<"$1" | tr -d ' ' | sed '/^$/d'; }
for needed in fonts-liberation qt6-qpa-plugins; do
    names "$depends" | grep -qxF "$needed" || fail "Depends lacks $needed"
done
names "$(field Recommends)" | grep -qxF qt6-wayland || fail "qt6-wayland is not recommended"
[[ -n $(field Description | sed -n 2p) ]] || fail "no long description"
# Every dependency names a package that exists: the ones needed here to run it are installed.
for package in $(names "$depends"); do
    dpkg-query -W "$package" >/dev/null 2>&1 || fail "dependency $package is not an installed package"
done
# apt would install it here: every dependency, its version included, is met on this release.
if ! apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    ! grep -q '^Inst velmora ' "$work/apt.log"; then
    cat "$work/apt.log" >&2
    fail "apt would not install the package"
fi

# --- contents
root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/velmora "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" usr/share/doc/velmora/copyright \
    usr/share/doc/velmora/changelog.gz usr/share/man/man1/velmora.1.gz \
    "usr/share/icons/hicolor/32x32/apps/$app_id.png" "usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"; do
    [[ -e $root/$file ]] || fail "the package lacks /$file"
done
# Stripping for the package keeps the version metadata and the hardening.
"$here/../build/executable.sh" "$root/usr/bin/velmora" "$version" "$version_text" $hardened >/dev/null ||
    fail "the packaged executable lost its metadata or hardening"
gzip -t "$root/usr/share/doc/velmora/changelog.gz" || fail "changelog.gz is not gzip"
[[ $(zcat "$root/usr/share/doc/velmora/changelog.gz" | head -n 1) == "velmora ($release) "* ]] ||
    fail "the changelog's first entry is not velmora $release"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "the packaged entry"

# --- each shared library the program needs comes from a package that Depends names
# Which package holds a library depends on the release (Debian 13 renamed libqt6core6 to
# libqt6core6t64 for 64-bit time), so dpkg is asked here rather than a list of names written down;
# dpkg-shlibdeps, which wrote the field, went by the libraries' shlibs and symbols files instead.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# holders LIBRARY: the installed packages that hold LIBRARY in the multiarch library directory,
# one a line.
holders() {
    dpkg-query -S "*/$multiarch/$1" 2>/dev/null | grep -v '^diversion' | sed 's/: \/.*//' |
        tr ',' '\n' | sed 's/:.*//; s/ //g' | sort -u
}
mapfile -t libraries < <(objdump -p "$root/usr/bin/velmora" | awk '$1 == "NEEDED" { print $2 }')
printf '%s\n' "${libraries[@]}" | grep -qx 'libQt6Widgets\.so\.[0-9]*' ||
    fail "the program needs no Qt Widgets library (${libraries[*]})"
for library in "${libraries[@]}"; do
    packages=$(holders "$library")
    if [[ -z $packages ]]; then
        fail "no installed package holds $library"
    elif ! names "$depends" | grep -qxF -f - <(echo "$packages"); then
        fail "Depends names no package that holds $library ($(paste -sd " " <<<"$packages"))"
    fi
done

# --- the unpacked program, started as its desktop entry says, opens its window and ticks
# The entry's command is looked up on PATH, where the unpacked usr/bin comes first; field codes
# stand for files and URLs, of which the clock takes none.
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app_id.desktop")
read -ra command <<<"${command//%[a-zA-Z]/}"
env LC_ALL=C PATH="$root/usr/bin:$PATH" "${command[@]}" >"$work/stdout" 2>"$work/stderr" &
pid=$!
if ! wid=$(find_clock_window); then
    fail "the installed program opened no window"
    cat "$work/stderr" >&2
else
    # An X11 desktop ties the window to its menu entry by the window's class.
    wm_class=$(xprop -id "$wid" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
    entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$app_id.desktop")
    [[ $wm_class == "$entry_class" ]] || fail "window class '$wm_class', entry says '$entry_class'"
    icons=$("$here/../e2e/window-icons.py" "$wid" "$work/window-icons") || true
    grep -qx 32x32 <<<"$icons" || fail "no 32 x 32 window icon"
    sleep 2
    import -window "$wid" "$work/first.png"
    sleep 1.1
    import -window "$wid" "$work/second.png"
    red=$(red_pixels "$work/first.png")
    ((red > 500)) || fail "the window shows no red time ($red red pixels)"
    expect_pixels different "the window a second later" "$work/first.png" "$work/second.png"
    close_clock
fi

finish
