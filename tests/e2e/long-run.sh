#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The real program left running (run inside scripts/with-desktop.sh): its resident memory, sampled
# every five seconds after a warm-up, stays flat. The faked clock sits in the skew window so that
# every tick takes the longer road.
#
#   long-run.sh PATH/TO/velmora [SECONDS]     (default 180 in all)
set -euo pipefail

total=${2:-180}
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/scenario.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/scenario.sh" "$@"

warm_up=30
interval=5
# The means of the first and last thirds of the samples lie about 100 ticks apart, so only a leak
# of about 3 KiB a tick or more fails this; allocator noise (a page or two now and then) stays
# well under it. Smaller leaks are tst_longrun's, which runs 992,000 ticks.
allowed_growth_kib=256

rss_kib() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
}

launch long-run LC_ALL=C LD_PRELOAD="$faketime_lib" FAKETIME='@2026-12-14 16:44:00'
sleep "$warm_up"
samples=()
end=$(($(date +%s) + total - warm_up))
while (($(date +%s) < end)); do
    alive long-run
    ((failures == 0)) || break
    samples+=("$(rss_kib)")
    sleep "$interval"
done
echo "long-run: VmRSS (KiB) every ${interval} s after ${warm_up} s: ${samples[*]}"
printf '%s\n' "${samples[@]}" >"$shots/long-run-rss.txt"

# The mean of the last third against the mean of the first third, and the whole spread.
read -r first last low high < <(printf '%s\n' "${samples[@]}" | awk '
    { v[NR] = $1 }
    END {
        third = int(NR / 3)
        for (i = 1; i <= third; i++) { a += v[i]; b += v[NR - third + i] }
        low = high = v[1]
        for (i = 1; i <= NR; i++) { if (v[i] < low) low = v[i]; if (v[i] > high) high = v[i] }
        printf "%d %d %d %d\n", a / third, b / third, low, high
    }')
echo "long-run: first third $first KiB, last third $last KiB, range $low-$high KiB"
((${#samples[@]} >= 6)) || fail "long-run: only ${#samples[@]} samples"
((last - first <= allowed_growth_kib)) ||
    fail "long-run: resident memory grew by $((last - first)) KiB"
((high - low <= 4 * allowed_growth_kib)) ||
    fail "long-run: resident memory ranged over $((high - low)) KiB"
shot long-run
expect_time long-run-end '[0-9]{2}:[0-9]{2}:[0-9]{2}'

finish
