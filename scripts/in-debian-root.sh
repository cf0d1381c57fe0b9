#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Runs a command on another Debian release: in a root of that release made with debootstrap,
# holding a fresh clone of this repository's committed HEAD. The root is only where the command
# runs, not what it tests (scripts/test.sh installs what it needs into it), so it is kept in ROOT
# and made only when it is not there yet, which spares making it and installing the suite's
# packages again; the clone is made anew at every run. The package's build, whose root must hold
# nothing but the essential packages, build-essential and what the package declares, makes a
# fresh root every time instead (scripts/build-package.sh). Needs root (debootstrap, mount,
# chroot).
#
#   scripts/in-debian-root.sh [--root ROOT] SUITE COMMAND [ARGUMENT...]
#   scripts/in-debian-root.sh trixie scripts/test.sh
#   scripts/in-debian-root.sh forky scripts/test.sh dev     # testing, the development build only
#
# ROOT defaults to build/debian-SUITE. The mirror is the one apt on this machine uses for Debian
# (and Debian's security archive where apt has it): the root reaches the same registry.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
top=$PWD

root=''
if [[ ${1-} == --root ]]; then
    root=$2
    shift 2
fi
if [[ $# -lt 2 ]]; then
    echo "usage: $0 [--root ROOT] SUITE COMMAND [ARGUMENT...]" >&2
    exit 2
fi
suite=$1
shift
root=$(realpath -m "${root:-build/debian-$suite}")
# shellcheck source-path=SCRIPTDIR source=lib/cleanup.sh
source scripts/lib/cleanup.sh
# shellcheck source-path=SCRIPTDIR source=lib/debian-root.sh
source scripts/lib/debian-root.sh
require_root
scripts/install-deps.sh debian-root
mirror=$(apt_repository Debian)
security=$(apt_repository Debian-Security)
if [[ -z $mirror ]]; then
    echo "$0: apt's configuration names no Debian archive to make the root from" \
        "(apt-get indextargets lists none labelled Debian; run apt-get update first)" >&2
    exit 1
fi

if [[ ! -f $root/.velmora-root-made ]]; then
    echo "Making a Debian $suite root in $root from $mirror"
    rm -rf "$root"
    mkdir -p "$root"
    # A debootstrap older than the suite has no script named after it (Debian 12's knows no forky);
    # its sid script makes any release after the last it knows, as it makes unstable.
    script=()
    if [[ ! -e /usr/share/debootstrap/scripts/$suite ]]; then
        script=(/usr/share/debootstrap/scripts/sid)
        echo "debootstrap has no script for $suite; making it with ${script[0]}"
    fi
    debootstrap --variant=minbase "$suite" "$root" "$mirror" "${script[@]}" \
        >"$root.debootstrap.log" 2>&1 || {
        tail -n 30 "$root.debootstrap.log" >&2
        echo "$0: debootstrap failed; its log is $root.debootstrap.log" >&2
        exit 1
    }
    {
        echo "deb $mirror $suite main"
        # Unstable has neither an updates nor a security suite.
        if [[ $suite != sid && $suite != unstable ]]; then
            echo "deb $mirror $suite-updates main"
            [[ -z $security ]] || echo "deb $security $suite-security main"
        fi
    } >"$root/etc/apt/sources.list"
    # Testing and unstable, by name or as a release newer than debootstrap knows.
    moving=${#script[@]}
    [[ $suite != testing && $suite != unstable && $suite != sid ]] || moving=1
    if ((moving)); then
        cat >"$root/etc/apt/apt.conf.d/99velmora-valid-until" <<'CONF'
// The package archive this machine reaches holds a copy of Debian testing and unstable whose
// Release files are past their Valid-Until date (Debian signs them anew every few hours, each valid
// for a week; the copy is simply older than that), and apt refuses to read an expired Release.
// Nothing here is Debian's doing: a root made from Debian's own mirror does not need this.
Acquire::Check-Valid-Until "false";
CONF
    fi
    touch "$root/.velmora-root-made"
fi

mount_root "$root"

rm -rf --one-file-system "$root/src"
git clone -q "$top" "$root/src"
echo "=== Debian $suite ($(cat "$root/etc/debian_version")), at $(git -C "$root/src" rev-parse --short HEAD)"
# The one setting of the suite that CI gives a release from outside (.ci/run).
in_root "$root" ${VELMORA_BENCH_SMOKE:+VELMORA_BENCH_SMOKE="$VELMORA_BENCH_SMOKE"} /bin/sh -c 'cd /src && apt-get update -q >/dev/null && exec "$@"' sh "$@"
