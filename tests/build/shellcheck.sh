#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Every shell script of the tree passes shellcheck, with the files it sources followed (-x, where
# the scripts' source-path directives say). The scripts are the files git knows that open with a
# shell's #! line or carry a "shellcheck shell=" directive (the sourced ones), so that a new script
# is checked without being listed anywhere. Any finding, of any severity, fails.
#
#   tests/build/shellcheck.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v shellcheck >/dev/null ||
    { echo "shellcheck is not installed (Debian's shellcheck package)" >&2; exit 1; }
# gcc's format gives one line per finding, FILE:LINE:COLUMN: LEVEL: TEXT [SCnnnn]; shellcheck's
# status is 0 with none, 1 with some, and more when it could not check. A script with a known fault,
# read from standard input, shows that this shellcheck runs and reports in that form.
finding='^[^:]+:[0-9]+:[0-9]+: [a-z]+: .*\[SC[0-9]+\]$'
# shellcheck disable=SC2016 # the $1 is the sample script's, not this one's
probe=$(printf '#!/bin/sh\necho $1\n' | shellcheck --format=gcc - 2>&1) || true
[[ $probe =~ $finding && $probe == *'[SC2086]'* ]] ||
    { echo "shellcheck does not report an unquoted \$1 as expected; it said: $probe" >&2; exit 1; }
git rev-parse --show-toplevel >/dev/null ||
    { echo "$PWD is not a git checkout: the scripts are found from the files git knows" >&2; exit 1; }

# is_shell FILE: FILE opens with a #! line naming sh, bash, dash or ksh, directly or through env.
is_shell() {
    local first=''
    IFS= read -r first <"$1" || true
    [[ $first =~ ^#!.*[/[:space:]](sh|bash|dash|ksh)([[:space:]]|$) ]]
}

scripts=()
while IFS= read -r -d '' file; do
    [[ -f $file && ! -L $file ]] || continue
    if is_shell "$file" || grep -qE '^#[[:space:]]*shellcheck[[:space:]]+shell=' "$file"; then
        scripts+=("$file")
    fi
done < <(git ls-files -z)
wait $! || { echo "git ls-files failed in $PWD" >&2; exit 1; }
if [[ ${#scripts[@]} -eq 0 ]]; then
    echo "no shell scripts found among the files git knows in $PWD" >&2
    exit 1
fi

status=0
report=$(shellcheck -x --format=gcc "${scripts[@]}" 2>&1) || status=$?
findings=$(grep -cE "$finding" <<<"$report" || true)
lines=$(grep -c . <<<"$report" || true)
if ((status == 0 && lines == 0)); then
    echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p') found nothing in" \
        "${#scripts[@]} scripts"
    exit 0
fi
echo "$report"
if ((status == 1 && findings > 0 && findings == lines)); then
    echo "shellcheck: $findings finding(s) in ${#scripts[@]} scripts" >&2
else
    echo "shellcheck ended with status $status and output it should not give" \
        "($lines lines, $findings of them findings)" >&2
fi
exit 1
