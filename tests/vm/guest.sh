#!/bin/bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The first process of the virtual machine that tests/vm/real-kernel.sh boots: it starts an X
# desktop and the clock as its package installed it, then does to the machine, one at a time, what
# the table of events below says, and records what the window did after each: its repaints, as the
# X probe saw them, and screenshots, with the guest's wall clock read around each. It judges
# nothing: the host does, from the records, which end up on the second disk as a tar file, read
# when the machine has powered off. Lines on the console that start with "velmora-vm:" are for the
# host, which wakes the machine from suspend to idle by writing to the serial line.
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
export TZ=UTC XDG_RUNTIME_DIR=/run/user/0
here=/velmora-vm
out=/tmp/out

say() {
    echo "velmora-vm: $*"
}

# power_off: hands the records to the host and ends the machine. The first process must never
# simply exit, which would stop the kernel with a panic.
power_off() {
    dmesg >"$out/dmesg.txt" 2>&1
    tar -cf /dev/vdb -C "$out" .
    sync
    say "records written; powering off"
    echo o >/proc/sysrq-trigger
    sleep 60
}

mount_file_systems() {
    # The initramfs hands over /proc, /sys and /dev mounted.
    mountpoint -q /proc || mount -t proc proc /proc
    mountpoint -q /sys || mount -t sysfs sysfs /sys
    mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev
    mkdir -p /dev/pts /dev/shm
    mount -t devpts devpts /dev/pts
    # MIT-SHM and Qt's shared memory need it.
    mount -t tmpfs tmpfs /dev/shm
    mount -t tmpfs tmpfs /tmp
    mount -t tmpfs tmpfs /run
    mkdir -p /run/user
    mkdir -m 0700 /run/user/0
    mkdir -p "$out"
}

# now: the wall clock, in seconds since the epoch with microseconds.
now() {
    date +%s.%6N
}

# monotonic: the kernel's monotonic clock, in seconds, which a step of the wall clock leaves alone
# and which stops while timekeeping is suspended.
monotonic() {
    awk '/^now at / { printf "%.6f\n", $3 / 1e9; exit }' /proc/timer_list
}

# shot NAME: the window's client area as NAME.xwd, its moments before and after in `shots`.
shot() {
    local before after
    before=$(now)
    xwd -silent -id "$wid" >"$out/$1.xwd"
    after=$(now)
    echo "$1 $before $after" >>"$out/shots"
}

# suspend_to_idle: the host is told to wake the machine through the serial line, a wake-up source
# here, as QEMU's clock alarm does not end this kind of suspend.
suspend_to_idle() {
    echo enabled >/sys/class/tty/ttyS0/power/wakeup
    say "entering suspend to idle: wake me" >/dev/console
    echo freeze >/sys/power/state
    say "resumed from suspend to idle" >/dev/console
}

# The events: a name, how many seconds the window is watched after it, and what is done, as root.
# Each is watched from the moment the command returns (the clock set, the machine resumed). The
# steps to 08:59:58 and 17:59:58 are watched across 09:00:00 and 18:00:00, where the skew begins
# and ends; the leap second is inserted at the next midnight, ten seconds after the step, as the
# kernel's own leap-second test does it: status STA_INS (16), set after the step, which clears it.
events=(
    "back-an-hour|4|date -s '1 hour ago'"
    "forward-an-hour|4|date -s '1 hour'"
    "into-the-skew-window|4|date -s 08:59:58"
    "out-of-the-skew-window|4|date -s 17:59:58"
    "leap-second|14|date -s 23:59:50 && adjtimex --status 16"
    "suspend-to-ram|4|rtcwake -m mem -s 5"
    "suspend-to-idle|4|suspend_to_idle"
)

run_events() {
    local event name watch command started_at started_monotonic done_at done_monotonic probe status
    for event in "${events[@]}"; do
        IFS='|' read -r name watch command <<<"$event"
        say "event $name: $command"
        # The probe watches from before the event, which may end after the clock has already
        # repainted (a resume wakes every process at once), and is ended once the watch is over;
        # it writes each repaint as it sees it. The second's pause lets it start on a machine
        # whose every first start of a program is slow.
        "$here/velmora-xprobe" repaints "$(printf '%x' "$wid")" 600 >"$out/$name.repaints" &
        probe=$!
        sleep 1
        status=0
        read -r started_at started_monotonic < <(echo "$(now) $(monotonic)")
        eval "$command" >"$out/$name.command" 2>&1 || status=$?
        read -r done_at done_monotonic < <(echo "$(now) $(monotonic)")
        echo "$name $done_at $watch $status $started_at $started_monotonic $done_monotonic" \
            >>"$out/events"
        if [[ $name == leap-second ]]; then
            adjtimex --print >>"$out/$name.command" 2>&1
        fi
        # One screenshot just after the event's first second, one at the end of the watch.
        sleep 1.3
        shot "$name-1"
        sleep "$(awk -v d="$done_at" -v w="$watch" -v n="$(now)" \
            'BEGIN { s = d + w - n; printf "%.3f", (s > 0 ? s : 0) }')"
        shot "$name-2"
        kill "$probe"
        wait "$probe"
        kill -0 "$pid" 2>/dev/null || {
            echo "ended after $name" >"$out/velmora.state"
            return
        }
    done
    echo "running after every event" >"$out/velmora.state"
}

main() {
    mount_file_systems
    hostname velmora-vm
    ip link set lo up 2>/dev/null
    say "started; the wall clock reads $(date -u '+%F %T.%N')"
    # shellcheck source-path=SCRIPTDIR source=../../scripts/lib/desktop.sh
    source "$here/lib/desktop.sh"
    # shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
    source "$here/lib/clock-window.sh"
    start_x_server "$out" 1024x768 || return
    start_window_manager "$out" || return
    velmora >"$out/velmora.out" 2>"$out/velmora.err" &
    pid=$!
    wid=$(find_clock_window 120 "$pid") || {
        say "no clock window within 120 s"
        return
    }
    say "the clock's window is up"
    # The first tick after the start, and one more, before anything is changed.
    sleep 2.5
    run_events
}

main >"/dev/console" 2>&1
power_off
