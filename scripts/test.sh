#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Installs what is missing, builds everything and runs every test, in the development build and
# then under the address and undefined-behaviour sanitizers, then a minute of fuzzing the display
# rules, then the Debian package: built in a fresh root of this release, linted, installed and
# tested there, and built twice more without its tests to show it reproducible so built
# (scripts/build-package.sh), and ends with that package on a real kernel, in a virtual machine
# whose wall clock is stepped and which is suspended (tests/vm/real-kernel.sh). Both need root: with
# sudo when not run as root. Name steps to run only those; package-once is the package without the
# two builds more, and real-kernel tests the package that the last package step built:
#   scripts/test.sh            # dev, then asan, then fuzz, then package, then real-kernel
#   scripts/test.sh dev
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
# The presets leave the number of build jobs to the machine: all its cores, unless set.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

steps=("$@")
[[ ${#steps[@]} -gt 0 ]] || steps=(dev asan fuzz package real-kernel)
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
for step in "${steps[@]}"; do
    echo "=== $step"
    if [[ $step == real-kernel ]]; then
        debs=(build/package/velmora_*.deb)
        if [[ ! -e ${debs[0]} ]]; then
            echo "$0: no package in build/package to test on a real kernel: run the package step" \
                "first" >&2
            exit 1
        fi
        # The X probe that times the window's repaints in the guest, built for this release.
        cmake --preset dev >/dev/null
        cmake --build --preset dev --target velmora-xprobe >/dev/null
        "${sudo[@]}" tests/vm/real-kernel.sh "${debs[0]}" build/dev/tests/tools/velmora-xprobe
        continue
    fi
    if [[ $step == package || $step == package-once ]]; then
        reproducible=()
        [[ $step == package-once ]] || reproducible=(--reproducible)
        "${sudo[@]}" scripts/build-package.sh "${reproducible[@]}"
        continue
    fi
    cmake --preset "$step" >/dev/null
    cmake --build --preset "$step"
    ctest --preset "$step"
done
