#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Runs a command on a private session bus with an accessibility bus and registry of its own (inside
# scripts/with-desktop.sh), with Qt's accessibility bridge switched on as a screen reader switches
# it on, and returns its status. For Qt Test suites that need the bridge on: Qt hands its
# accessibility events to no one while it is off.
#
#   on-accessibility-bus.sh COMMAND [ARGUMENT...]
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$here/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/private-bus.sh
source "$here/../../scripts/lib/private-bus.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$here/../../scripts/lib/cleanup.sh"

[[ $# -gt 0 ]] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
work=
temp_dir work velmora-a11y-bus
# The buses' logs, read by private-bus.sh's failure reports.
shots=$work
on_exit stop_private_buses
start_private_buses "$work"

status=0
DBUS_SESSION_BUS_ADDRESS=$bus QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || status=$?
stop_private_buses
((failures == 0)) || exit 1
exit "$status"
