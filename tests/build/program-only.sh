#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The program alone configures with CMake, a compiler and Qt Widgets: a fresh configure with the
# tests off looks for neither Qt Test nor the X libraries of the benchmarks' probe, and still
# makes the program's target.
#
#   program-only.sh SOURCE_DIR WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1
work=$2
shift 2
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"

rm -rf "$work"
mkdir -p "$work"
cmake -S "$source_dir" -B "$work/build" -DBUILD_TESTING=OFF "$@" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
for name in Qt6Test Xdamage; do
    grep -qi "$name" "$work/configure.log" && fail "the configure output mentions $name"
    grep -qi "$name" "$work/build/CMakeCache.txt" && fail "the cache mentions $name"
done
# Makefiles list it as "... velmora", Ninja as "velmora: phony".
targets=$(cmake --build "$work/build" --target help)
grep -qE '^(\.\.\. velmora|velmora:.*)$' <<<"$targets" ||
    fail "the configure made no velmora target"

finish
