#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in the development build and
# then under the address and undefined-behaviour sanitizers. Name presets to run only those:
#   scripts/test.sh            # dev, then asan
#   scripts/test.sh dev
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh

presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=(dev asan)
for preset in "${presets[@]}"; do
    echo "=== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
