#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The committed icons are what resources/icons/make-icons.py writes today: the 32 x 32 pixel design
# from velmora-32.xpm and every other size rendered from velmora.svg. A drawing changed without
# rendering again, a PNG edited by hand or a size missing fails here; so does a 32 x 32 that
# drifted from its design.
#
#   icons.sh SOURCE_DIR
set -euo pipefail
icons=$1/resources/icons
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cleanup.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/cleanup.sh"

fresh=
temp_dir fresh velmora-icons
python3 "$icons/make-icons.py" "$fresh"

committed=$(cd "$icons" && ls velmora-*.png)
drawn=$(cd "$fresh" && ls velmora-*.png)
[[ $committed == "$drawn" ]] || fail "committed PNGs: ${committed//$'\n'/ }; drawn: ${drawn//$'\n'/ }"

# Pixels, not bytes. The renderer's point releases may shade an anti-aliased edge a little
# differently, so the rendered sizes may be a shade off, while a changed drawing moves whole
# edges; the pixel design is copied pixel for pixel from its XPM and must match exactly.
for name in $drawn; do
    [[ -f $icons/$name ]] || continue
    fuzz=1%
    [[ $name == velmora-32.png ]] && fuzz=0
    expect_pixels alike "$name against a fresh rendering" "$icons/$name" "$fresh/$name" $fuzz
done

finish
