# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Not schroot, whose roots are defined system-wide in /etc/schroot, nor sbuild, which only builds.
# Entering a Debian root made in a folder (by debootstrap or mmdebstrap) as Debian's package
# builders enter theirs: the kernel's file systems bound in, a /dev/shm of the root's own, and a
# clean environment. Sourced, never run, after scripts/lib/cleanup.sh; it defines functions and
# sets nothing else. Needs root.

# require_root: ends the script with a message unless it runs as root, as making and entering a
# root needs.
require_root() {
    if [[ $(id -u) -ne 0 ]]; then
        echo "$0: making and entering a root needs root" >&2
        exit 1
    fi
}

# apt_repository LABEL: the address of the repository of apt's sources with LABEL (Debian,
# Debian-Security), as apt spells it; nothing when apt's sources have none.
apt_repository() {
    # shellcheck disable=SC2016 # $(REPO_URI) is apt's placeholder, not the shell's
    apt-get indextargets --format '$(REPO_URI)' "Label: $1" 2>/dev/null | sort -u | head -n 1
}

# apt_sources: the suites of the Debian archive that apt here reads, as one-line sources
# ("deb URI SUITE main"), so that a root made from them reads what this machine reads.
apt_sources() {
    # shellcheck disable=SC2016 # $(REPO_URI) and the others are apt's placeholders
    apt-get indextargets --format 'deb $(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Created-By: Packages' 'Label: Debian' 2>/dev/null | sort -u
    # shellcheck disable=SC2016 # as above
    apt-get indextargets --format 'deb $(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Created-By: Packages' 'Label: Debian-Security' 2>/dev/null | sort -u
}

# make_fresh_root ROOT WHAT [MMDEBSTRAP-OPTION...]: makes ROOT anew with mmdebstrap (in root mode)
# as a root of this machine's release (its codename; testing names the next release, forky), from
# the suites of the Debian archive that apt here reads, with the options given (the variant, the
# packages, hooks); WHAT says what it is for in the line that announces it. The root reads the
# archive as apt here does: a copy of testing whose Release is past its Valid-Until date is
# accepted only where this machine's apt accepts it (scripts/in-debian-root.sh). Fails with
# mmdebstrap's last lines, or with what is missing.
make_fresh_root() {
    local root=$1 what=$2 suite sources check_valid_until=
    shift 2
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mapfile -t sources < <(apt_sources)
    if [[ -z $suite || ${#sources[@]} -eq 0 ]]; then
        echo "$0: no release codename in /etc/os-release ('$suite') or no Debian archive in" \
            "apt's sources (${#sources[@]}; run apt-get update first)" >&2
        return 1
    fi
    eval "$(apt-config shell check_valid_until Acquire::Check-Valid-Until)"
    [[ $check_valid_until != false ]] || set -- --aptopt='Acquire::Check-Valid-Until "false"' "$@"
    echo "Making a fresh Debian $suite root $what in $root"
    if ! mmdebstrap --mode=root "$@" "$suite" "$root" "${sources[@]}" >"$root.log" 2>&1; then
        tail -n 30 "$root.log" >&2
        echo "$0: mmdebstrap failed" >&2
        rm -f "$root.log"
        return 1
    fi
    rm -f "$root.log"
}

# mount_root ROOT: binds /proc, /sys, /dev and /dev/pts into ROOT and gives it a /dev/shm of its
# own (MIT-SHM and Qt's shared memory need one); at exit, ends whatever still runs in ROOT (a bus
# or an X server left behind would hold the mounts) and undoes the mounts, the last first.
mount_root() {
    local root=$1 m
    on_exit "leave_root $(printf %q "$root")"
    for m in proc sys dev dev/pts; do
        mount --bind "/$m" "$root/$m"
    done
    mount -t tmpfs tmpfs "$root/dev/shm"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# leave_root ROOT: what mount_root registers for the exit. It ends every process whose root is ROOT
# or a root made inside it (the package's build makes one), and undoes every mount under ROOT,
# the deepest first, so that no later removal of the folder can reach the machine's own /dev.
leave_root() {
    local root=$1 link target mounts i
    for link in /proc/[0-9]*/root; do
        target=$(readlink "$link" 2>/dev/null) || continue
        [[ $target == "$root" || $target == "$root"/* ]] || continue
        link=${link#/proc/}
        kill -KILL "${link%/root}" 2>/dev/null || true
    done
    # The mount points, as the kernel lists them, in the order they were made.
    mapfile -t mounts < <(awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' \
        /proc/self/mountinfo)
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -l "${mounts[i]}" 2>/dev/null || true
    done
    return 0
}

# in_root ROOT COMMAND [ARGUMENT...]: runs COMMAND in ROOT as root, in a clean environment.
in_root() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive ${CI:+CI="$CI"} "$@"
}
