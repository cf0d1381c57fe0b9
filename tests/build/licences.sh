#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Every file of the tree states its copyright and licence, in a comment of its own or in
# .reuse/dep5, and every licence named has its text in LICENSES/ (reuse lint). reuse asks git which
# files .gitignore leaves out, so that the build folders inside the tree are not judged.
#
#   licences.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v reuse >/dev/null ||
    { echo "reuse is not installed (Debian's reuse package)" >&2; exit 1; }
# Debian 12's reuse prints its report whole, and has no option for the faults alone.
if ! report=$(reuse lint 2>&1); then
    echo "$report"
    exit 1
fi
tail -n 1 <<<"$report"
