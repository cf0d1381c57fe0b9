#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# Draws the plot of displayed time against true time across a whole day, and the table of sample
# times, from the real display rules (the velmora_skew_table tool built with them).
#
#   scripts/docs-skew-plot.sh PATH/TO/velmora_skew_table OUTPUT_DIR [MARKDOWN_FILE]
#   -> OUTPUT_DIR/skew-plot.png, OUTPUT_DIR/skew-table.md
#
# With MARKDOWN_FILE the table also replaces the one between that file's skew-table markers. The
# committed pictures are made with: OUTPUT_DIR=docs/images MARKDOWN_FILE=docs/skew.md.
set -euo pipefail
[[ $# -eq 2 || $# -eq 3 ]] ||
    { echo "usage: $0 PATH/TO/velmora_skew_table OUTPUT_DIR [MARKDOWN_FILE]" >&2; exit 2; }
tool=$1
out=$2
markdown=${3:-}
[[ -x $tool ]] || { echo "$0: $tool is not an executable" >&2; exit 2; }
# shellcheck source-path=SCRIPTDIR source=lib/cleanup.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/cleanup.sh"
mkdir -p "$out"
work=
temp_dir work velmora-plot

"$tool" table 00:00:00 08:59:59 09:00:00 10:00:00 12:00:00 16:45:00 17:44:08 17:59:59 18:00:00 \
    18:00:01 23:59:59 >"$work/skew-table.md"
"$tool" plot 10 >"$work/skew.dat"
# The labels on the plot quote the table, so they too come from the rules.
shown() { sed -n "s/^| $1 | \([^ ]*\) |.*/\1/p" "$work/skew-table.md"; }

# Two panels over the same day: the time shown against the true time (the dashed line is an
# honest clock), and how far ahead it is, where the jumps at 09:00 and 18:00 stand out.
timeout 60 gnuplot <<GNUPLOT
set terminal pngcairo size 960,720 font "Liberation Sans,12"
set output "$work/skew-plot.png"
set multiplot layout 2,1 title "Displayed time against true time over one day" font "Liberation Sans,14"
set xrange [0:24]
set lmargin 10
set xtics 0,3,24 format "%02.0f:00"
set mxtics 3
set grid xtics ytics mxtics
set key top left
set object 1 rect from 9,graph 0 to 18,graph 1 fillcolor rgb "#fff0f0" fillstyle solid noborder behind

set ylabel "displayed time"
set yrange [0:24]
set ytics 0,3,24 format "%02.0f:00"
plot x with lines dashtype 2 linecolor rgb "#808080" title "true time", \
     "$work/skew.dat" using 1:2 with lines linewidth 2 linecolor rgb "#e00000" title "displayed"

set xlabel "true time of day (the shaded span is 09:00 to 18:00)"
set ylabel "ahead of the true time (minutes)"
set yrange [-1:18]
set ytics 0,2,18 format "%g"
set label 1 "09:00:00 shows $(shown 09:00:00)" at 9.3,7 left
set label 2 "18:00:00 shows $(shown 18:00:00)" at 17.7,16.1 right
set label 3 "18:00:01 shows $(shown 18:00:01)" at 18.3,1.2 left
plot "$work/skew.dat" using 1:3 with lines linewidth 2 linecolor rgb "#e00000" notitle
unset multiplot
GNUPLOT

mv "$work/skew-plot.png" "$work/skew-table.md" "$out/"
echo "wrote $out/skew-plot.png and $out/skew-table.md"

if [[ -n $markdown ]]; then
    { grep -q '^<!-- skew-table' "$markdown" && grep -q '^<!-- end of skew-table' "$markdown"; } ||
        { echo "$0: $markdown has no skew-table markers" >&2; exit 1; }
    awk -v table="$out/skew-table.md" '
        /^<!-- end of skew-table/ { inside = 0 }
        !inside { print }
        /^<!-- skew-table/ { inside = 1; while ((getline line < table) > 0) print line }
    ' "$markdown" >"$work/markdown"
    cat "$work/markdown" >"$markdown"
    echo "updated the table in $markdown"
fi
