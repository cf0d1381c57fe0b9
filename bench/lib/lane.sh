#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Runs a command in one of the sessions the benchmarks compare, each a display server of its own:
#
#   x11-1       X11: a 3840 x 2160 Xvfb with openbox (scripts/with-desktop.sh);
#   x11-2       the same with "Xft.dpi: 192" in the root window's resources, as a desktop set to
#               200 % announces it; Qt turns it into a device pixel ratio of 2;
#   wayland-1   native Wayland: a headless weston (the CPU renderer) with a 3840 x 2160 output
#               (scripts/with-weston.sh);
#   wayland-2   the same output at a scale of 2 (1920 x 1080 logical pixels).
#
#   lane.sh LANE COMMAND [ARG...]
#
# Adding QT_SCALE_FACTOR=2 to the x11-2 lane would double the ratio again, to 4.
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)
[[ $# -ge 2 ]] || { echo "usage: $0 LANE COMMAND [ARG...]" >&2; exit 2; }
lane=$1
shift
case $lane in
    x11-1) exec "$scripts/with-desktop.sh" --screen 3840x2160 "$@" ;;
    x11-2) exec "$scripts/with-desktop.sh" --screen 3840x2160 --dpi 192 "$@" ;;
    wayland-1) exec "$scripts/with-weston.sh" --screen 3840x2160 --scale 1 "$@" ;;
    wayland-2) exec "$scripts/with-weston.sh" --screen 3840x2160 --scale 2 "$@" ;;
    *) echo "$0: unknown lane '$lane' (x11-1, x11-2, wayland-1, wayland-2)" >&2; exit 2 ;;
esac
