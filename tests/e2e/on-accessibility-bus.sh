#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Runs a command on a private session bus with an accessibility bus and registry of its own
# (scripts/with-session-bus.sh; inside scripts/with-desktop.sh), with Qt's accessibility bridge
# switched on as a screen reader switches it on, and returns its status. For Qt Test suites that
# need the bridge on: Qt hands its accessibility events to no one while it is off.
#
#   on-accessibility-bus.sh COMMAND [ARGUMENT...]
set -euo pipefail
[[ $# -gt 0 ]] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
exec "$(dirname "${BASH_SOURCE[0]}")/../../scripts/with-session-bus.sh" \
    env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
