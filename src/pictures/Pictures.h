// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Pictures {

// The built-in picture ":/pictures/<name>.png" (a null pixmap for an
// unknown name). Needs the application object.
QPixmap load(const QString& name);

// The program's icon in every size the desktop icons come in.
QIcon programIcon();

}  // namespace Pictures
