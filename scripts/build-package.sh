#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Builds the Debian package of the committed HEAD as Debian's build daemons build it, and checks
# what comes out, in a fresh root of this machine's release:
# - the root holds the essential packages and build-essential alone (mmdebstrap's buildd variant),
#   and apt adds the source package's Build-Depends and nothing else, so that a missing
#   Build-Depend fails the build;
# - the source package is made, unpacked anew and built by an unprivileged user, with the tests
#   that need no display (debian/rules);
# - lintian --pedantic judges the source and the binary packages and fails on any tag, of any
#   severity, that debian/ does not override with its reason (four tags on which the releases'
#   lintians disagree are left out below, with why);
# - autopkgtest installs the package with apt in the root and runs its tests (debian/tests);
# - the binary package's fields and files are checked against the installed system
#   (tests/install/package.sh);
# - with --reproducible, reprotest builds it twice more, the builds differing in build path, time,
#   locale, umask, time zone, environment and more, and the packages must be the same bytes. Both
#   are made without the tests (the nocheck profile and option): what is shown reproducible is the
#   package built that way, not the build above, which builds and runs the tests too.
# The root is made anew at every run, under build/, and removed at the end. Needs root (mmdebstrap,
# mount, chroot).
#
#   scripts/build-package.sh [--reproducible] [--out DIR]
#
# DIR (build/package by default) receives the source and binary packages, the build's log and
# autopkgtest's output.
#
# sbuild does the same from a tarball of such a root, but in a user namespace, which the kernel
# refuses inside a chroot, where CI runs every release but the machine's own.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
top=$PWD

reproducible=0
out=$top/build/package
while [[ $# -gt 0 ]]; do
    case $1 in
    --reproducible) reproducible=1 ;;
    --out)
        out=$(realpath -m "$2")
        shift
        ;;
    *)
        echo "usage: $0 [--reproducible] [--out DIR]" >&2
        exit 2
        ;;
    esac
    shift
done
# shellcheck source-path=SCRIPTDIR source=lib/cleanup.sh
source scripts/lib/cleanup.sh
# shellcheck source-path=SCRIPTDIR source=lib/debian-root.sh
source scripts/lib/debian-root.sh
require_root
scripts/install-deps.sh package-root

mkdir -p "$top/build"
root=$(mktemp -d "$top/build/package-root.XXXXXX")
on_exit "rm -rf --one-file-system $(printf %q "$root")"
make_fresh_root "$root" "for the build" --variant=buildd
mount_root "$root"
# mmdebstrap leaves the root with no package lists.
in_root "$root" apt-get update -q >/dev/null

# Debian's build daemons build as a user of their own, with no home.
echo 'builder:x:1000:1000::/nonexistent:/bin/sh' >>"$root/etc/passwd"
echo 'builder:x:1000:' >>"$root/etc/group"
as_builder() {
    in_root "$root" setpriv --reuid=builder --regid=builder --clear-groups \
        env HOME=/nonexistent "$@"
}
# Read from the commit that is packaged, not from the working tree.
changelog=$(git show HEAD:debian/changelog)
source_name=$(dpkg-parsechangelog -l - -S Source <<<"$changelog")
version=$(dpkg-parsechangelog -l - -S Version <<<"$changelog")
upstream_version=${version%-*}
arch=$(dpkg --print-architecture)
# The upstream tarball is the committed tree without debian/, as git writes it: the same bytes for
# the same commit, whenever and wherever it is made.
mkdir -p "$root/build"
git archive --prefix="$source_name-$upstream_version/" HEAD -- . ':(exclude)debian' |
    xz -T1 -c >"$root/build/${source_name}_$upstream_version.orig.tar.xz"
git archive --prefix=checkout/ HEAD | tar -x -C "$root/build"
chown -R 1000:1000 "$root/build"
dsc=${source_name}_$version.dsc
changes=${source_name}_${version}_$arch.changes
deb=${source_name}_${version}_$arch.deb
mkdir -p "$out"
# What an earlier run wrote there, and nothing else: DIR may be any folder.
rm -rf "$out"/*.dsc "$out"/*.tar.* "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes "$out"/*.log \
    "$out/autopkgtest"
failed=()

# run_step NAME LOG COMMAND...: runs COMMAND with its output in $out/LOG, printed too when it fails;
# a failure is counted in `failed` and returns its status: the caller ends the script only where
# the steps after it need its result.
run_step() {
    local name=$1 log=$out/$2 status=0
    shift 2
    echo "=== $name"
    "$@" >"$log" 2>&1 || status=$?
    if ((status != 0)); then
        tail -n 80 "$log" >&2
        echo "=== $name: FAILED (status $status; the whole log is $log)" >&2
        failed+=("$name")
    fi
    return "$status"
}

build() {
    as_builder sh -c "cd /build && dpkg-source -b checkout && dpkg-source -x $dsc unpacked" &&
        in_root "$root" sh -c "cd /build && apt-get build-dep -y -q ./$dsc" &&
        as_builder sh -c "cd /build/unpacked && DEB_BUILD_OPTIONS=parallel=$(nproc) \
            dpkg-buildpackage --no-sign -b"
}
run_step "the build, in a root with only build-essential and the Build-Depends" build.log build ||
    exit 1
cp "$root/build/$dsc" "$root/build"/*.tar.* "$root/build"/*.deb "$root/build"/*.buildinfo \
    "$root/build/$changes" "$out/"

# The one source is built on Debian 12, 13 and testing, whose lintians disagree on four fields that
# Debian 12 still needs and the later releases call old or redundant; an override that a release's
# lintian does not use is a tag of its own, so these are left out of the judgement here instead:
# - out-of-date-standards-version (13, testing): debian/control declares Debian 12's policy, 4.6.2;
#   a later one would be "newer" than Debian 12's lintian knows, a warning there;
# - package-uses-old-debhelper-compat-version (testing): 13 is the highest compatibility level that
#   Debian 12's debhelper calls stable (dh_assistant supported-compat-levels);
# - redundant-priority-optional-field (testing): Debian 12's lintian warns of a control file without
#   it (recommended-field);
# - redundant-rules-requires-root-no-field (testing): Debian 12's dpkg builds the binary targets as
#   root, through fakeroot, unless the field says no.
# A lintian that does not know a tag refuses to leave it out, so only the ones it knows are named.
release_tags=(out-of-date-standards-version package-uses-old-debhelper-compat-version
    redundant-priority-optional-field redundant-rules-requires-root-no-field)
lintian_check() {
    local known left_out
    in_root "$root" apt-get install -y -q --no-install-recommends lintian >/dev/null || return
    known=$(in_root "$root" lintian-explain-tags --list-tags) || return
    left_out=$(grep -xF -f <(printf "%s\n" "${release_tags[@]}") <<<"$known" | paste -sd ,)
    echo "left out of the judgement: ${left_out:-nothing}"
    as_builder sh -c "cd /build && lintian --pedantic --display-info \
        ${left_out:+--suppress-tags $left_out} --fail-on error,warning,info,pedantic $dsc $changes"
}
run_step "lintian --pedantic on the source and binary packages" lintian.log lintian_check || true

autopkgtest_check() {
    in_root "$root" apt-get install -y -q --no-install-recommends autopkgtest >/dev/null &&
        in_root "$root" sh -c "cd /build && autopkgtest --output-dir /build/autopkgtest \
            ./*.deb ./$dsc -- null"
}
status=0
run_step "autopkgtest on the package installed with apt" autopkgtest.log autopkgtest_check ||
    status=$?
cp -r "$root/build/autopkgtest" "$out/" 2>/dev/null || true

# The fields and files, once autopkgtest has installed the package, and with it what it depends on.
top_cmake=$(git show HEAD:CMakeLists.txt)
project_version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' <<<"$top_cmake")
version_text=$(sed -n 's/^set(VELMORA_VERSION_TEXT "\(.*\)")$/\1/p' <<<"$top_cmake")
app_id=$(sed -n 's/^set(VELMORA_APP_ID "\(.*\)")$/\1/p' <<<"$top_cmake")
if ((status == 0)); then
    run_step "the binary package's fields and files" contents.log \
        in_root "$root" /build/unpacked/tests/install/package.sh "/build/$deb" "$app_id" \
        "$version" "$project_version" "$version_text" || true
else
    echo "=== the binary package's fields and files: not checked, as the package is not installed"
fi

reprotest_check() {
    in_root "$root" apt-get install -y -q --no-install-recommends reprotest faketime \
        diffoscope-minimal >/dev/null &&
        # Neither the host's name (a user namespace) nor the order of files in a folder (a FUSE file
        # system) can be varied in a chroot.
        in_root "$root" sh -c "cd /build/unpacked && reprotest --store-dir=/build/reprotest \
            --min-cpus=$(nproc) --variations=+all,-domain_host,-fileordering,-user_group \
            -c 'DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --no-sign -b -Pnocheck' \
            . '../*.deb' -- null"
}
if ((reproducible)); then
    run_step "reprotest: two builds without the tests, varying path, time, locale, umask and zone" \
        reprotest.log reprotest_check || true
fi

if ((${#failed[@]} > 0)); then
    echo "=== FAILED: ${failed[*]}" >&2
    exit 1
fi
done_what="the package builds, lints, installs and passes its tests"
((reproducible == 0)) || done_what+=", and built without its tests gives the same bytes twice"
echo "=== $done_what; it is in $out"
