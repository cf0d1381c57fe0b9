#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Installs what is missing, builds everything and runs every test, in the development build and
# then under the address and undefined-behaviour sanitizers, then a minute of fuzzing the display
# rules, and ends with the Debian package: built in a fresh root of this release, linted, installed
# and tested there, and built twice more without its tests to show it reproducible so built
# (scripts/build-package.sh, as root: with sudo when not run as root). Name steps to run only
# those; package-once is the package without the two builds more:
#   scripts/test.sh            # dev, then asan, then fuzz, then package
#   scripts/test.sh dev
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
# The presets leave the number of build jobs to the machine: all its cores, unless set.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

steps=("$@")
[[ ${#steps[@]} -gt 0 ]] || steps=(dev asan fuzz package)
for step in "${steps[@]}"; do
    echo "=== $step"
    if [[ $step == package || $step == package-once ]]; then
        sudo=()
        [[ $(id -u) -eq 0 ]] || sudo=(sudo)
        reproducible=()
        [[ $step == package-once ]] || reproducible=(--reproducible)
        "${sudo[@]}" scripts/build-package.sh "${reproducible[@]}"
        continue
    fi
    cmake --preset "$step" >/dev/null
    cmake --build --preset "$step"
    ctest --preset "$step"
done
