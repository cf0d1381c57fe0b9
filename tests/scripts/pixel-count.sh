#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The pictures' comparison that the scenarios make (scripts/lib/checks.sh), on this release's
# ImageMagick, whose own compare counts differently from one major version to the next:
# alike pictures count 0, one changed pixel counts 1 whatever the version, a fuzz forgives a
# shade, and a picture that cannot be read, or one of another size, makes the check fail saying
# why.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/cleanup.sh"

work=
temp_dir work velmora-pixels
convert -size 40x30 xc:white "$work/white.png"
convert "$work/white.png" -fill red -draw 'point 3,4' "$work/one-red.png"
convert "$work/white.png" -fill 'rgb(254,254,254)' -draw 'point 3,4' "$work/one-shade.png"
convert -size 30x40 xc:white "$work/small.png"
echo 'not a picture' >"$work/text.png"

# case NAME A B FUZZ EXPECTED: differing_pixels prints EXPECTED, a count, or fails ("error").
case_() {
    local name=$1 got status=0
    got=$(differing_pixels "$work/$2" "$work/$3" "$4") || status=$?
    if [[ $5 == error ]]; then
        [[ $status -eq 2 && $got == *"$work/$3"* ]] ||
            fail "$name: expected a reason naming $3 and status 2, got '$got' (status $status)"
    elif ((status != 0)) || [[ $got != "$5" ]]; then
        fail "$name: expected $5, got '$got' (status $status)"
    fi
}
case_ "alike pictures" white.png white.png 0 0
# ImageMagick stores the white picture in grey, and 7.1's compare then reads only grey and
# counts nothing.
case_ "one pixel changed to a colour in a picture stored in grey" white.png one-red.png 0 1
case_ "one pixel changed, the coloured picture first" one-red.png white.png 0 1
case_ "one pixel a shade off, no fuzz" white.png one-shade.png 0 1
case_ "one pixel a shade off, within the fuzz" white.png one-shade.png 1% 0
case_ "a picture missing" white.png missing.png 0 error
case_ "a file that is no picture" white.png text.png 0 error
case_ "pictures of two sizes" white.png small.png 0 error

# expect_pixels fails where the count is not what was asked, or cannot be read.
expect_case() {
    local name=$1 want=$2 a=$3 b=$4 fails=$5 before=$failures
    expect_pixels "$want" "$name" "$work/$a" "$work/$b" 2>/dev/null >/dev/null
    local failed=$((failures - before))
    failures=$before
    ((failed == fails)) ||
        fail "$name: expect_pixels $want reported $failed failure(s), expected $fails"
}
expect_case "alike, asked alike" alike white.png white.png 0
expect_case "different, asked alike" alike white.png one-red.png 1
expect_case "different, asked different" different white.png one-red.png 0
expect_case "alike, asked different" different white.png white.png 1
expect_case "unreadable, asked alike" alike white.png text.png 1
expect_case "unreadable, asked different" different white.png text.png 1

echo "ImageMagick: $(convert -version | head -n 1)"
finish
