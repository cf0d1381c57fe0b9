// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>

namespace velmora::resources {

// The program's icon at every size it is drawn at, from the PNGs compiled into the program: the
// 32 x 32 pixel design among them, exactly as drawn.
QIcon windowIcon();

}  // namespace velmora::resources
