#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Where a tick of Velmora's goes beyond the toolkit's limit, at the default size in one session
# (bench/lib/lane.sh; X11 at a scale of 1 unless named): Velmora and the limit under callgrind side
# by side (bench/lib/instructions.sh, 20 ticks showing the same times as the benchmarks'
# instructions phase), each part of Velmora's tick as the instructions of the functions that do
# it, callees included; then each alone under strace for its system calls per second, when its
# main thread wakes and writes against the wall clock's second, and its wake-ups by thread. Prints
# Markdown tables for bench/findings.md. Instruction counts do not depend on the load; run it on
# an idle machine all the same, since the strace spans count what a busy machine's timing
# changes.
#
#   bench/breakdown.sh [--lane LANE] [--keep DIR]   # DIR keeps the dumps and strace's tables
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_dir=$source_dir/bench

keep='' lane=x11-1
while [[ $# -gt 0 ]]; do
    case $1 in
        --keep) keep=${2:?--keep wants a directory}; shift 2 ;;
        --lane) lane=${2:?--lane wants x11-1, x11-2, wayland-1 or wayland-2}; shift 2 ;;
        *) echo "usage: $0 [--lane LANE] [--keep DIR]" >&2; exit 2 ;;
    esac
done
for tool in Xvfb openbox weston valgrind callgrind_control callgrind_annotate strace python3; do
    command -v "$tool" >/dev/null ||
        { echo "$0: missing $tool; scripts/install-deps.sh installs it" >&2; exit 1; }
done
(cd "$source_dir" && cmake --preset dev >/dev/null &&
    cmake --build --preset dev --target velmora velmora-bench-limit velmora-xprobe >/dev/null)
export BENCH_VELMORA=$source_dir/build/dev/app/velmora
export BENCH_LIMIT=$source_dir/build/dev/bench/velmora-bench-limit
export BENCH_PROBE=$source_dir/build/dev/tests/tools/velmora-xprobe
export BENCH_FLOOR=/nonexistent BENCH_LABEL=/nonexistent

# shellcheck source-path=SCRIPTDIR source=../scripts/lib/cleanup.sh
source "$source_dir/scripts/lib/cleanup.sh"
if [[ -n $keep ]]; then
    work=$keep
    mkdir -p "$work"
else
    temp_dir work velmora-breakdown
fi

# Function names in full in every dump, so that each dump can be read on its own.
export BENCH_INSTRUCTION_SIZES=default BENCH_CALLGRIND_OPTIONS=--compress-strings=no
pids=()
for name in velmora limit; do
    "$bench_dir/lib/lane.sh" "$lane" \
        "$bench_dir/lib/instructions.sh" "$name" "$work/callgrind-$name" 20 \
        >"$work/callgrind-$name.txt" 2>"$work/callgrind-$name.err" &
    pids+=($!)
    sleep 2
done
for i in "${!pids[@]}"; do
    wait "${pids[i]}" || { cat "$work"/callgrind-*.err >&2; echo "$0: callgrind failed" >&2; exit 1; }
done
for name in velmora limit; do
    dump=$(grep -l '^desc: Trigger: dump default$' "$work/callgrind-$name"/callgrind.out.*)
    # Without line numbers in the dump (--dump-line=no) it warns of each missing one.
    callgrind_annotate --inclusive=yes --threshold=100 "$dump" >"$work/annotate-$name.txt" \
        2>"$work/annotate-$name.err"
    "$bench_dir/lib/lane.sh" "$lane" \
        "$bench_dir/lib/syscalls.sh" "$name" "$work/syscalls-$name" 30 \
        >"$work/syscalls-$name.txt" 2>"$work/syscalls-$name.err" ||
        { cat "$work/syscalls-$name.err" >&2; exit 1; }
done
python3 "$bench_dir/lib/breakdown_report.py" "$work" "$lane"
