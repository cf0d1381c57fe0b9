// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Fits the clock's label to the window at every tick: nine tenths of the window's outer height
// and width, a font of one hundredth of the outer width in twips (so the em is a fifth of the
// width), and a top half an em above half the label's height, which puts the middle of the first
// line of text about 0.45 of the outer height below the top of the client area (not half-way down
// the label). The left edge is left where the window's design put it, so the text is never
// re-centred in a narrow window; the top is never clamped, so a very wide, short window starts the
// label above the client area. There is no reaction to a resize in between: the next tick fits
// the label to the new size.

#include "runtime/Services.h"

namespace velmora::display {

// Writes the height, width, font size and top in that order. The top is computed from the height
// and font size read back from the label, not from the values written, so that the toolkit's
// pixel steps and the font's four decimal places carry into it.
void LayOutLabel(runtime::FormServices& form);

}  // namespace velmora::display
