#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# docs/benchmarks.md and its plots are what bench/lib/report.py writes from the data files beside
# them: a report whose figures, goals or verdicts no longer follow from its data, or whose copy of
# bench/findings.md and bench/method.md is out of date, fails. The Machine section describes the
# machine that ran the benchmarks, not this one, and is left out of the comparison. The same holds
# for the report of each run on another release, in docs/releases/, whose data the main report
# also reads.
#
#   benchmarks-report.sh SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source_dir=$1
out=$2
docs=$source_dir/docs
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$source_dir/scripts/lib/checks.sh"

rm -rf "$out"
mkdir -p "$out"
cp "$docs"/benchmarks-*.txt "$out/"
for release in "$docs"/releases/*/; do
    [[ -d $release ]] || continue
    mkdir -p "$out/releases/$(basename "$release")"
    cp "$release"benchmarks-*.txt "$out/releases/$(basename "$release")/"
done

# check_report DOCS OUT: regenerates DOCS/benchmarks.md in OUT from the data copied there, and
# compares the two and their plots.
check_report() {
    local docs=$1 out=$2 header began minutes seconds rounds note smoke status plot name fresh size
    # The run's own figures, from the header that the report wrote.
    header=$(sed -n '1,/^## Machine$/p' "$docs/benchmarks.md")
    # shellcheck disable=SC2016 # the backquotes are the report's own text
    began=$(sed -n 's/.*Written by `bench\/run\.sh` on \(.*\), in$/\1/p' <<<"$header")
    read -r minutes seconds rounds < <(sed -n \
        's/^\([0-9]*\) min \([0-9]*\) s, \([0-9]*\) round(s)\..*/\1 \2 \3/p' <<<"$header") || true
    [[ -n $began && -n ${rounds:-} ]] ||
        { echo "FAIL: $docs/benchmarks.md has no header of bench/run.sh's" >&2; exit 1; }
    note=$(sed -n '/^figure fails a build\.$/,/^## Machine$/p' <<<"$header" | sed '1d;$d;/^$/d')
    smoke=()
    grep -q '^\*\*Smoke run\*\*' <<<"$header" && smoke=(--smoke)

    status=0
    "$source_dir/bench/lib/report.py" "$out" --began "$began" --seconds $((minutes * 60 + seconds)) \
        --rounds "$rounds" --note="$note" "${smoke[@]}" || status=$?
    # 3 is the verdict on a contaminated run, which the report's own banner shows.
    ((status == 0 || status == 3)) ||
        { echo "FAIL: report.py ended with $status on $docs" >&2; exit 1; }

    without_machine() { sed '/^## Machine$/,/^## /{/^- /d}' "$1"; }
    diff <(without_machine "$docs/benchmarks.md") <(without_machine "$out/benchmarks.md") ||
        fail "$docs/benchmarks.md is not what bench/lib/report.py writes from its data; after editing" \
            "bench/findings.md or bench/method.md, copy their text into its end"

    # Each plot carries a digest of the script and data it was drawn from, which must be those of a
    # fresh drawing, and what drew it. Another gnuplot, cairo or Liberation Sans (another Debian
    # release) draws the same input into other pixels, so pixels are compared where the fresh plot was
    # drawn as the committed one was; elsewhere the digest and the size stand for them.
    stamp() { identify -format "%[velmora plot $2]" "$1" 2>/dev/null; }
    for plot in "$docs"/images/benchmarks-*.png; do
        name=${plot##*/}
        fresh=$out/images/$name
        [[ -e $fresh ]] || { fail "no $name drawn"; continue; }
        [[ -n $(stamp "$fresh" input) && $(stamp "$plot" input) == "$(stamp "$fresh" input)" ]] ||
            fail "$name was not drawn from the data and the plotting of now (digest" \
                "'$(stamp "$plot" input)', drawn now '$(stamp "$fresh" input)')"
        size=$(identify -format '%wx%h' "$plot")
        [[ $size == "$(identify -format '%wx%h' "$fresh")" ]] ||
            fail "$name is $size, drawn now $(identify -format '%wx%h' "$fresh")"
        if [[ $(stamp "$plot" renderer) == "$(stamp "$fresh" renderer)" ]]; then
            expect_pixels alike "$name drawn now against docs/images/" "$plot" "$out/images/$name"
        else
            echo "$name: pixels not compared: drawn with $(stamp "$plot" renderer)," \
                "here with $(stamp "$fresh" renderer)"
        fi
    done
}

check_report "$docs" "$out"
for release in "$docs"/releases/*/; do
    [[ ! -d $release ]] || check_report "${release%/}" "$out/releases/$(basename "$release")"
done

# Two releases side by side, from the Debian 13 run's data taken twice: as a Qt 6.4 run, and as a
# Qt 6.8 run in its releases/ whose Velmora client costs twice as much at the default size. That
# figure must be called a change, one left alone must not.
if [[ -f $docs/releases/debian-13/benchmarks-release.txt ]]; then
    pair=$out/side-by-side
    mkdir -p "$pair/releases/later"
    cp "$docs"/releases/debian-13/benchmarks-*.txt "$pair/"
    cp "$docs"/releases/debian-13/benchmarks-*.txt "$pair/releases/later/"
    printf 'system Earlier\nqt 6.4.2\n' >"$pair/benchmarks-release.txt"
    awk '$2 == "velmora" && $3 == "cpu_client_default" { $4 *= 2 } { print }' \
        "$docs/releases/debian-13/benchmarks-results.txt" >"$pair/releases/later/benchmarks-results.txt"
    status=0
    "$source_dir/bench/lib/report.py" "$pair" --began now --seconds 60 --rounds 3 >/dev/null ||
        status=$?
    ((status == 0 || status == 3)) || fail "report.py ended with $status on two releases"
    report=$pair/benchmarks.md
    grep -q '^## Qt 6.4 and Qt 6.8 side by side$' "$report" ||
        fail "no section of two releases side by side in $report"
    grep -q "^| X11 alone, default size: Velmora's client, µs per tick | .* | 2.00 | dearer |$" \
        "$report" || fail "Velmora's doubled client was not called dearer"
    grep -q "^| X11 alone, default size: Velmora's server, µs per tick | .* | 1.00 | same |$" \
        "$report" || fail "Velmora's unchanged server was not called the same"
fi
finish
