#!/usr/bin/env bash
# Installs what is missing, builds the clock and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh build
cmake --preset dev >/dev/null
cmake --build --preset dev --target velmora
exec build/dev/app/velmora
