#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The sources are formatted by the committed .clang-format and pass the committed .clang-tidy.
#
# One major version of the two tools is pinned, the one Debian 13 ships: each version formats some
# constructs otherwise and adds checks of its own, so that a tree clean for one is not for another.
# With another version, or none, the lint says so and exits 77, which CTest reports as skipped.
#
#   lint.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
pinned=19
for tool in clang-format clang-tidy; do
    version=$("$tool" --version 2>/dev/null | grep -oE 'version [0-9]+' | head -n 1) || true
    if [[ ${version#version } != "$pinned" ]]; then
        echo "skipped: the lint runs with clang-format and clang-tidy $pinned (Debian 13's);" \
            "$tool here is ${version:-not installed}"
        exit 77
    fi
done
cd "$source_dir"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app display runtime tests bench -name '*.cpp' -o -name '*.h')
status=0
clang-format --dry-run --Werror "${sources[@]}" || status=1

# Without the build's compile database clang-tidy guesses the flags and checks next to nothing.
[[ -f $build_dir/compile_commands.json ]] ||
    { echo "no compile database in $build_dir: configure the build first" >&2; exit 1; }
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep -E '^(app|display|runtime)/.*\.cpp$')
for unit in "${units[@]}"; do
    # The findings go to standard output and clang-tidy's own trouble (a database it cannot load, a
    # unit that does not compile) to standard error, so both are kept. Apart from the count of the
    # warnings it leaves out in headers that are not ours, a clean unit prints nothing.
    tidy_status=0
    report=$(clang-tidy -p "$build_dir" --quiet "$unit" 2>&1) || tidy_status=$?
    report=$(grep -vE '^[0-9]+ warnings? generated\.$' <<<"$report" || true)
    if ((tidy_status != 0)) || [[ -n $report ]]; then
        echo "clang-tidy on $unit (exit status $tidy_status):" >&2
        [[ -z $report ]] || echo "$report" >&2
        status=1
    fi
done
((status == 0)) && echo "formatted and tidy"
exit "$status"
