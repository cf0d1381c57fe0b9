#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program on the real clock (run inside scripts/with-desktop.sh): each repaint comes just
# after a whole second of the wall clock, so that the time shown is the true time to the second
# through all of that second. The repaints are timed for 20 s through the X server's DAMAGE
# events against CLOCK_REALTIME:
# - their median must lie within 20 ms after the whole second (a margin for a loaded machine: the
#   benchmarks measure how close);
# - none may come in the second half of a second, and none may be missing. A tick that lands before
#   its second shows the second that is ending, so the new one appears only with the next tick:
#   most of a second late, or, if that tick lands after its second, never;
# - no second may have two.
# The text read half-way through a second must be that second's local time. The time zone is
# picked so that local time is outside 09:00-18:00, where the clock shows the true time.
#
#   wall-clock-phase.sh PATH/TO/velmora PATH/TO/velmora-xprobe
set -euo pipefail

xprobe=$2
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"

# A whole-hour zone in which it is now about 02:00 local time (Etc/GMT-N is N hours east).
offset=$(((2 - 10#$(date -u +%H) + 36) % 24 - 12))
if ((offset == 0)); then
    zone=Etc/GMT
elif ((offset > 0)); then
    zone=Etc/GMT-$offset
else
    zone=Etc/GMT+$((-offset))
fi
echo "time zone $zone, local time $(TZ=$zone date +%H:%M:%S)"

launch phase LC_ALL=C TZ="$zone"
sleep 2
repaints 20 >"$shots/repaints.txt" &
watcher=$!

# --- half-way through a second, the window shows that second
for attempt in 1 2 3; do
    sleep "$(date +%s.%N | awk '{ f = $1 - int($1); printf "%.3f", (f < 0.45 ? 0.45 : 1.45) - f }')"
    before=$(now_real)
    shot "half-way-$attempt"
    after=$(now_real)
    # A loaded machine may take the picture too slowly to pin down the second; then try again.
    [[ ${before%.*} == "${after%.*}" ]] && break
done
text=$(read_time "$shots/half-way-$attempt.png")
expected=$(TZ=$zone date -d "@${before%.*}" +%H:%M:%S)
echo "half-way: shows '$text' at $before-$after, the true time is $expected"
[[ $text == "$expected" ]] || fail "half-way through a second: shows '$text', the true time is $expected"

wait "$watcher" || fail "the probe failed"
alive phase

# --- the repaints' phase
awk '{ printf "%.1f\n", ($1 - int($1)) * 1000 }' "$shots/repaints.txt" | sort -n >"$shots/phases.txt"
count=$(wc -l <"$shots/phases.txt")
# The benchmarks' median, so that a figure here means what the report's does.
median=$(python3 "$(dirname "${BASH_SOURCE[0]}")/../../bench/lib/median.py" "$shots/phases.txt")
echo "repaints: $count in 20 s, median ${median:-none} ms after the whole second, from $(head -n 1 "$shots/phases.txt") to $(tail -n 1 "$shots/phases.txt") ms"
((count >= 18)) || fail "only $count repaints in 20 s"
awk -v m="${median:--1}" 'BEGIN { exit !(m >= 0 && m <= 20) }' ||
    fail "the median repaint comes ${median:-never} ms after the whole second, not within 20 ms"
late=$(awk '$1 >= 500' "$shots/phases.txt")
[[ -z $late ]] ||
    fail "repaints at ${late//$'\n'/ } ms after a whole second: that second was shown late"
skipped=$(awk 'NR > 1 && int($1) > last + 1 { print last + 1 } { last = int($1) }' "$shots/repaints.txt")
[[ -z $skipped ]] || fail "no repaint in the seconds from ${skipped//$'\n'/ }: a second never shown"
twice=$(awk '{ print int($1) }' "$shots/repaints.txt" | uniq -d)
[[ -z $twice ]] || fail "two repaints in one second of the wall clock: ${twice//$'\n'/ }"

finish
