#!/usr/bin/env bash
# Runs a command on another Debian release: in a root of that release made with debootstrap, the way
# Debian's own package builders make theirs, holding a fresh clone of this repository's committed
# HEAD. The root is kept in ROOT and made only when it is not there yet; the clone is made anew at
# every run. Needs root (debootstrap, mount, chroot).
#
#   scripts/in-debian-root.sh [--root ROOT] SUITE COMMAND [ARGUMENT...]
#   scripts/in-debian-root.sh trixie scripts/test.sh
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
if [[ $(id -u) -ne 0 ]]; then
    echo "$0: making and entering a root needs root" >&2
    exit 1
fi
scripts/install-deps.sh debian-root

# The repository of apt's sources with the given label, as apt spells its address.
apt_repository() {
    apt-get indextargets --format '$(REPO_URI)' "Label: $1" 2>/dev/null | sort -u | head -n 1
}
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
    debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
        tail -n 30 "$root.debootstrap.log" >&2
        echo "$0: debootstrap failed; its log is $root.debootstrap.log" >&2
        exit 1
    }
    {
        echo "deb $mirror $suite main"
        echo "deb $mirror $suite-updates main"
        [[ -z $security ]] || echo "deb $security $suite-security main"
    } >"$root/etc/apt/sources.list"
    touch "$root/.velmora-root-made"
fi

mounted=()
leave_root() {
    # Whatever the command left running in the root (a bus, an X server) would hold its mounts.
    local link
    for link in /proc/[0-9]*/root; do
        [[ $(readlink "$link" 2>/dev/null) == "$root" ]] || continue
        link=${link#/proc/}
        kill -KILL "${link%/root}" 2>/dev/null || true
    done
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[i]}" || true
    done
}
trap leave_root EXIT
for m in proc sys dev dev/pts; do
    mount --bind "/$m" "$root/$m"
    mounted+=("$root/$m")
done
# MIT-SHM and Qt's shared memory need a /dev/shm of the root's own.
mount -t tmpfs tmpfs "$root/dev/shm"
mounted+=("$root/dev/shm")
cp /etc/resolv.conf "$root/etc/resolv.conf"

rm -rf "$root/src"
git clone -q "$top" "$root/src"
echo "=== Debian $suite ($(cat "$root/etc/debian_version")), at $(git -C "$root/src" rev-parse --short HEAD)"
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive ${CI:+CI="$CI"} \
    /bin/sh -c 'cd /src && apt-get update -q >/dev/null && exec "$@"' sh "$@"
