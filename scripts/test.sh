#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Installs what is missing, builds everything and runs every test, in the development build and
# then under the address and undefined-behaviour sanitizers, and ends with a minute of fuzzing the
# display rules. Name presets to run only those:
#   scripts/test.sh            # dev, then asan, then fuzz
#   scripts/test.sh dev
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
# The presets leave the number of build jobs to the machine: all its cores, unless set.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=(dev asan fuzz)
for preset in "${presets[@]}"; do
    echo "=== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
