#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The clock on a real kernel whose wall clock really moves, which no faked clock can show: a
# virtual machine (QEMU, emulated, as these machines have no usable KVM) boots a fresh root of this
# machine's Debian release, made with mmdebstrap, its kernel included, with the clock installed from
# its package, an X server and openbox, and no network. Its first process (tests/vm/guest.sh)
# starts the clock, then sets the guest's wall clock back an hour and forward an hour, to 08:59:58
# and to 17:59:58 (watched across the start and end of the skew), inserts a leap second at
# midnight, and suspends the machine to RAM and to idle. After each, as judged here from what the
# guest recorded:
# - the screenshots read (OCR) what the clock must show for the guest's wall clock of the moment,
#   the skew applied: the first 1.3 s after the event, the second at the end of the watch;
# - the first repaint comes within a second of the event, and the ones after it land early in the
#   guest's whole seconds, none two in one second and none more than a second apart but where a
#   second draws nothing new (a skewed second shown twice, the leap second's repeated one);
# - the clock is still running at the end and has printed nothing.
# Only the guest's clock is ever set. Needs root (mmdebstrap, chroot).
#
#   tests/vm/real-kernel.sh PATH/TO/velmora_VERSION_ARCH.deb PATH/TO/velmora-xprobe [OUT]
#
# OUT (build/real-kernel by default) receives the guest's console, its records and every
# screenshot as PNG, kept for a failing run to be looked at.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
deb=$(realpath "${1:?usage: $0 DEB XPROBE [OUT]}")
xprobe=$(realpath "${2:?usage: $0 DEB XPROBE [OUT]}")
out=$(realpath -m "${3:-$top/build/real-kernel}")
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$top/scripts/lib/cleanup.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$top/scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/clock-window.sh
source "$top/scripts/lib/clock-window.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/debian-root.sh
source "$top/scripts/lib/debian-root.sh"
require_root
"$top/scripts/install-deps.sh" real-kernel

rm -rf "$out"
mkdir -p "$out/guest" "$top/build"
work=$(mktemp -d "$top/build/real-kernel.XXXXXX")
on_exit "rm -rf --one-file-system $(printf %q "$work")"
# shellcheck disable=SC2034 # read by finish
checks_note="the guest's console, records and screenshots in $out"

started=$SECONDS
# The kernel and its initramfs, the desktop, the tools the guest script uses (xwd for screenshots,
# adjtimex for the leap second, rtcwake, in util-linux-extra from Debian 13 on) and the clock's
# package with what it depends on.
packages=linux-image-amd64,xvfb,xauth,openbox,x11-utils,x11-apps,xdotool,procps,iproute2,adjtimex
packages+=,libxdamage1,libxfixes3
apt-cache show util-linux-extra >/dev/null 2>&1 && packages+=,util-linux-extra
# The package is installed by apt, as a user would, from the file, which mmdebstrap's --include
# does not always find once inside the root.
make_fresh_root "$work/root" "for the guest" --variant=minbase --include="$packages" \
    --customize-hook="copy-in $(printf %q "$deb") /tmp" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends /tmp/$(printf %q "$(basename "$deb")")"
mkdir -p "$work/root/velmora-vm/lib"
install -m 0755 "$here/guest.sh" "$work/root/velmora-vm/init"
install -m 0755 "$xprobe" "$work/root/velmora-vm/velmora-xprobe"
cp "$top"/scripts/lib/{desktop.sh,private-session.sh,clock-window.sh} "$work/root/velmora-vm/lib/"
# The image keeps whole seconds of the folders' times, and fontconfig's caches record them to the
# nanosecond, so that every program would find the caches stale and scan the fonts anew, minutes
# under emulation: the times are made whole before the caches are.
find "$work/root" -xdev -type d -exec touch -h -d "@$(date +%s)" {} +
chroot "$work/root" fc-cache -f
cp "$work"/root/boot/vmlinuz-* "$work/vmlinuz"
cp "$work"/root/boot/initrd.img-* "$work/initrd.img"
size=$(($(du -sm "$work/root" | cut -f 1) + 512))
truncate -s "${size}M" "$work/root.img"
mkfs.ext4 -q -F -L velmora-vm -d "$work/root" "$work/root.img"
rm -rf --one-file-system "$work/root"
truncate -s 256M "$work/records.img"
echo "=== the guest's root made in $((SECONDS - started)) s"

# The guest's console, a line at a time as it comes, into OUT and here; a line from the guest that
# asks to be woken from suspend to idle is answered by a byte on the serial line every 2 s until it
# says it has resumed.
mkfifo "$work/to-guest"
exec {to_guest}<>"$work/to-guest"
booted=$SECONDS
timeout 900 qemu-system-x86_64 -accel tcg,thread=multi -cpu max -smp 2 -m 2048 -nodefaults \
    -display none -serial stdio -no-reboot \
    -kernel "$work/vmlinuz" -initrd "$work/initrd.img" \
    -append 'root=/dev/vda rw console=ttyS0 init=/velmora-vm/init quiet' \
    -drive "file=$work/root.img,format=raw,if=virtio" \
    -drive "file=$work/records.img,format=raw,if=virtio" \
    <&"$to_guest" >"$out/console.log" 2>&1 &
qemu=$!
stop_at_exit qemu
waker=
stop_at_exit waker
while IFS= read -r line; do
    line=${line%$'\r'}
    echo "guest: $line"
    case $line in
    *"velmora-vm: entering suspend to idle: wake me"*)
        while sleep 2; do printf '\n' >&"$to_guest"; done &
        waker=$!
        ;;
    *"velmora-vm: resumed from suspend to idle"*)
        stop_process "$waker"
        waker=
        ;;
    esac
done < <(tail -n +1 --pid="$qemu" -f "$out/console.log")
status=0
wait "$qemu" || status=$?
qemu=
echo "=== the guest ran for $((SECONDS - booted)) s; QEMU ended with status $status"
((status == 0)) || fail "QEMU ended with status $status (124: the guest did not power off in 900 s)"
tar -xf "$work/records.img" -C "$out/guest" 2>/dev/null ||
    fail "the guest wrote no records (its console: $out/console.log)"
rec=$out/guest
for picture in "$rec"/*.xwd; do
    [[ -e $picture ]] && convert "xwd:$picture" "${picture%.xwd}.png" && rm "$picture"
done

# shown_at EVENT SHOT: checks that screenshot SHOT shows what the clock must for the guest's wall
# clock over the moments its last tick may have sampled: from 1.3 s before the screenshot (a
# second, and the lag of an emulated machine) to its end, but not before the event.
shown_at() {
    local event=$1 name=$2 done_at before after from text expected
    read -r _ done_at _ < <(grep "^$event " "$rec/events")
    read -r _ before after < <(grep "^$name " "$rec/shots") || {
        fail "$name: no screenshot"
        return
    }
    from=$(awk -v b="$before" -v d="$done_at" \
        'BEGIN { f = b - 1.3; printf "%.6f", (f < d ? d : f) }')
    text=$(read_time "$rec/$name.png")
    expected=$(shown_between UTC "$from" "$after")
    echo "$name: at $(date -u -d "@$before" +%T.%3N) shows '$text' (expected ${expected//|/ or })"
    [[ $text =~ ^($expected)$ ]] || fail "$name: shows '$text', expected ${expected//|/ or }"
}

# repaints_after EVENT: checks the repaints the X probe saw after EVENT, in the guest's wall-clock
# seconds. The probe watched from a second before the event; its repaints before the event are told
# apart by their times, which lie outside the watch after it (a step moves the wall clock an hour
# or more, a suspend by its length). The first after the event within a second of it; each after it
# within 250 ms after a whole second, none two in one second, none more than 1.15 s after the one
# before. In the skew window the first, which comes at once, may show the same skewed second as the
# tick on the next whole second, which then draws nothing: the gap after it may be a second longer.
# At the leap second, where the kernel sets its clock back a second at midnight, the second that
# comes twice (23:59:59) and midnight's are left out.
repaints_after() {
    local event=$1 done_at watch report
    read -r _ done_at watch _ < <(grep "^$event " "$rec/events")
    report=$(awk -v done_at="$done_at" -v watch="$watch" \
        -v leap="$([[ $event == leap-second ]] && echo 1)" '
        {
            t = $1; second = int(t); phase = t - second; of_day = second % 86400
            if (t < done_at - 1.5 || t > done_at + watch + 3) next
            if (leap && (of_day == 86399 || of_day == 0)) next
            printf "%s%.0f", n++ ? " " : "", phase * 1000
            if (n == 1) {
                skewed_first = of_day >= 32400 && of_day < 64800
                if (t - done_at > 1)
                    bad = bad sprintf(" the first repaint %.0f ms after the event;", (t - done_at) * 1000)
            } else {
                if (phase > 0.25) bad = bad sprintf(" a repaint %.0f ms after the second;", phase * 1000)
                if (second == previous_second) bad = bad " two repaints in one second;"
                limit = 1.15 + (leap && previous_of_day == 86398 ? 2 : 0)
                if (n == 2 && skewed_first) limit += 1
                if (t - previous > limit)
                    bad = bad sprintf(" %.0f ms without a repaint;", (t - previous) * 1000)
            }
            previous = t; previous_second = second; previous_of_day = of_day
        }
        END { if (n < 2) bad = bad " hardly a repaint"; print "\n:" bad }' "$rec/$event.repaints")
    echo "$event: the repaints' phase in the second (ms): $(head -n 1 <<<"$report")"
    [[ $(tail -n 1 <<<"$report") == : ]] || fail "$event:$(tail -n 1 <<<"$report" | cut -c 2-)"
}

[[ -s $rec/events ]] || fail "the guest recorded no event (its console: $out/console.log)"
touch "$rec/events"
while read -r event done_at watch command_status started_at started_monotonic done_monotonic; do
    echo "=== $event, done at $(date -u -d "@$done_at" '+%F %T.%3N') UTC, watched $watch s;" \
        "over it the wall clock moved $(awk -v a="$started_at" -v b="$done_at" \
            'BEGIN { printf "%+.3f", b - a }') s, the monotonic clock $(awk \
            -v a="$started_monotonic" -v b="$done_monotonic" 'BEGIN { printf "%+.3f", b - a }') s"
    ((command_status == 0)) || fail "$event: the guest's command ended with status" \
        "$command_status: $(cat "$rec/$event.command")"
    repaints_after "$event"
    shown_at "$event" "$event-1"
    shown_at "$event" "$event-2"
done <"$rec/events"
[[ $(cat "$rec/velmora.state" 2>/dev/null) == "running after every event" ]] ||
    fail "the clock did not run through every event: $(cat "$rec/velmora.state" 2>/dev/null)"
for stream in out err; do
    [[ ! -s $rec/velmora.$stream ]] ||
        fail "the clock printed on std$stream: $(head -c 2000 "$rec/velmora.$stream")"
done
grep -E 'Timekeeping suspended|leap second|PM: suspend (entry|exit)' "$rec/dmesg.txt" || true
finish
