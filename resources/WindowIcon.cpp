// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "resources/WindowIcon.h"

#include <QDirIterator>
#include <QString>

namespace velmora::resources {

QIcon windowIcon() {
    // Each size as drawn, so that a title bar, a task bar or a launcher takes the nearest one
    // instead of scaling a single picture. The list of sizes is the resource's (CMakeLists.txt).
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/velmora/icons"));
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    return icon;
}

}  // namespace velmora::resources
