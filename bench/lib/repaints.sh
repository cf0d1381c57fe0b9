#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# One clock's repaints against the wall clock, on a desktop of its own (run inside
# scripts/with-desktop.sh): the CLOCK_REALTIME time at which each of its repaints reaches the X
# server, for SECONDS, as seconds since the epoch a line. What a user sees is the phase of these
# times after each whole second: how late the new second appears.
#
#   repaints.sh NAME WORKDIR SECONDS
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/candidate.sh
source "$here/../../scripts/lib/candidate.sh"

name=$1
work=$2
seconds=$3
mkdir -p "$work"
candidate_start "$name" "$work"
"$BENCH_PROBE" repaints "$window" "$seconds" >"$work/repaints.txt"
