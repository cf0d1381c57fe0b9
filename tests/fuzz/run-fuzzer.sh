#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Runs a libFuzzer target for a bounded time from the committed seeds. New inputs go to a working
# corpus under WORK_DIR, so the committed one is never changed; an input that fails is left in
# WORK_DIR/artifacts, to be kept in the committed corpus (and as a test row) once it is mended.
#
#   run-fuzzer.sh FUZZER SEED_CORPUS WORK_DIR SECONDS
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: $0 FUZZER SEED_CORPUS WORK_DIR SECONDS" >&2; exit 2; }
fuzzer=$1
seeds=$2
work=$3
seconds=$4
[[ -x $fuzzer ]] || { echo "no fuzzer at $fuzzer" >&2; exit 2; }
[[ -d $seeds ]] || { echo "no seed corpus at $seeds" >&2; exit 2; }
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "SECONDS must be a positive whole number" >&2; exit 2; }

# Only what an earlier run left is cleared, never the folder itself.
rm -rf "$work/corpus" "$work/artifacts" "$work/fuzzer.log"
mkdir -p "$work/corpus" "$work/artifacts"

status=0
# libFuzzer stops itself after max_total_time; the outer limit only guards against a hang in its
# own start or end.
timeout --kill-after=10 "$((seconds + 60))" "$fuzzer" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" \
    >"$work/fuzzer.log" 2>&1 || status=$?
tail -n 20 "$work/fuzzer.log"
if ((status != 0)); then
    echo "the fuzzer failed with status $status; its input:" >&2
    ls -l "$work/artifacts" >&2
    exit 1
fi
echo "fuzzed for $seconds s: $(find "$work/corpus" -type f | wc -l) new inputs kept in $work/corpus"
