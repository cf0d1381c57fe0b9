#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The documentation's skew plot and table: the script draws them from the real display rules, the
# plot is a picture of the expected size, and the table in docs/skew.md is the one the rules give.
# The picture is not compared byte for byte.
#
#   skew-plot.sh SOURCE_DIR PATH/TO/velmora_skew_table OUTPUT_DIR
set -euo pipefail
source_dir=$1
tool=$2
out=$3
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$source_dir/scripts/lib/checks.sh"

rm -rf "$out"
"$source_dir/scripts/docs-skew-plot.sh" "$tool" "$out"
[[ $(identify -format '%m %wx%h' "$out/skew-plot.png") == "PNG 960x720" ]] ||
    fail "skew-plot.png is not a 960x720 PNG"

documented=$(sed -n '/^<!-- skew-table/,/^<!-- end of skew-table/p' "$source_dir/docs/skew.md" |
    sed '1d;$d')
diff <(echo "$documented") "$out/skew-table.md" || fail "the table in docs/skew.md is not what the rules give"

# The rows the documentation talks about, checked on their own so that a table regenerated from
# broken rules cannot pass unnoticed.
for row in "09:00:00 | 09:08:03" "10:00:00 | 10:08:57" "12:00:00 | 12:10:44" \
    "16:45:00 | 17:00:00" "17:44:08 | 18:00:00" "17:59:59 | 18:16:06" "18:00:00 | 18:16:07" \
    "18:00:01 | 18:00:01" "08:59:59 | 08:59:59"; do
    grep -qF "| $row |" "$out/skew-table.md" || fail "no row '$row'"
done

# Bad input is refused with a message, not answered with rows.
for args in "plot 0" "plot x" "table 24:00:00" "table 9:00" ""; do
    status=0
    # shellcheck disable=SC2086 # each case's arguments are words of their own
    "$tool" $args >/dev/null 2>"$out/error.txt" || status=$?
    [[ $status -eq 2 && -s $out/error.txt ]] || fail "'$args' gave status $status"
done

finish
