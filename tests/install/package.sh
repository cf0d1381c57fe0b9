#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The binary package's fields and files, on a system where it is installed (scripts/build-package.sh
# runs this in its root once autopkgtest has installed it with apt): its control fields name the
# packages of this release that hold the libraries it links, the font and the platform plugins; it
# carries the files a desktop and Debian's policy need; and stripping kept the executable's version
# metadata and hardening.
#
#   package.sh DEB APP_ID RELEASE VERSION VERSION_TEXT
#
# RELEASE is the package's version; VERSION and VERSION_TEXT are what the executable's metadata
# carries (see tests/build/executable.sh).
set -euo pipefail
deb=$1
app_id=$2
release=$3
version=$4
version_text=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$here/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$here/../../scripts/lib/cleanup.sh"

work=
temp_dir work velmora-package
echo "package: $(basename "$deb")"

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
# Every dependency names a package that exists: apt installed them all with the package.
for package in $(names "$depends"); do
    dpkg-query -W "$package" >/dev/null 2>&1 || fail "dependency $package is not an installed package"
done

# --- contents
root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/velmora "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" usr/share/doc/velmora/copyright \
    usr/share/doc/velmora/changelog.Debian.gz usr/share/man/man1/velmora.1.gz \
    "usr/share/icons/hicolor/32x32/apps/$app_id.png" "usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"; do
    [[ -e $root/$file ]] || fail "the package lacks /$file"
done
# Stripping for the package keeps the version metadata and the hardening.
"$here/../build/executable.sh" "$root/usr/bin/velmora" "$version" "$version_text" --hardened >/dev/null ||
    fail "the packaged executable lost its metadata or hardening"
gzip -t "$root/usr/share/doc/velmora/changelog.Debian.gz" || fail "changelog.Debian.gz is not gzip"
[[ $(zcat "$root/usr/share/doc/velmora/changelog.Debian.gz" | head -n 1) == "velmora ($release) "* ]] ||
    fail "the changelog's first entry is not velmora $release"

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

finish
