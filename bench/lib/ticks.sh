#!/usr/bin/env bash
# One candidate's tick regularity on a desktop of its own (run inside scripts/with-desktop.sh):
# the time each of its redraws reaches the X server, for SECONDS, one millisecond time a line.
#
#   ticks.sh NAME WORKDIR SECONDS
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/candidate.sh"

name=$1
work=$2
seconds=$3
mkdir -p "$work"
trap candidate_stop EXIT
candidate_start "$name" "$work"
# The first redraw seen may belong to the start rather than to a tick; it is left out.
"$BENCH_PROBE" ticks "$window" "$seconds" | tail -n +2 >"$work/ticks.txt"
