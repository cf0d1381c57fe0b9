#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# What the built executable carries: its version metadata, and (with --hardened) Debian's
# hardening: a position-independent executable, full RELRO with immediate binding, the stack
# protector and fortified library calls.
#
#   executable.sh PATH/TO/velmora VERSION VERSION_TEXT [--hardened]
#
# VERSION is the project's four-part version, VERSION_TEXT the text form of it that the metadata
# carries ("1.00").
set -euo pipefail
binary=$1
expected_version=$2
expected_text=$3
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"

version=$(readelf -p .velmora.version "$binary" 2>/dev/null || true)
for field in "FileVersion=$expected_version" "ProductVersion=$expected_version" \
    "VersionText=$expected_text"; do
    grep -qF "$field" <<<"$version" || fail "version metadata lacks $field"
done

if [[ ${4:-} == --hardened ]]; then
    dynamic=$(readelf -d "$binary")
    grep -q 'Flags:.*PIE' <<<"$dynamic" || fail "not a position-independent executable"
    grep -q 'BIND_NOW' <<<"$dynamic" || fail "no immediate binding"
    # Not grep -q: it would leave the writer a closed pipe, which pipefail counts as a failure.
    readelf -l "$binary" | grep GNU_RELRO >/dev/null || fail "no RELRO segment"
    symbols=$(nm -D "$binary")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
    grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "no fortified calls"
fi

finish
