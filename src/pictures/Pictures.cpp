// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "pictures/Pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerPictures() { Q_INIT_RESOURCE(brannix); }

namespace Pictures {

QPixmap load(const QString& name)
{
    // The resources live in a static library, so nothing registers them
    // before the first use unless we do.
    static const bool registered = (registerPictures(), true);
    Q_UNUSED(registered);
    return QPixmap(QStringLiteral(":/pictures/%1.png").arg(name));
}

QIcon programIcon()
{
    QIcon icon(load(QStringLiteral("brannix")));
    for (int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/brannix-%1.png").arg(size));
    return icon;
}

}  // namespace Pictures
