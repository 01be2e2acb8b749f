// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QString>

namespace Fonts {

// Maps the faces the windows ask for (Arial, MS Sans Serif) to the installed
// metric-compatible free face; call once after the application object exists.
void installSubstitutes();

// A font by face and height in pixels (the class library's negative height).
QFont font(const QString& face, int pixelHeight, bool bold = false);

}  // namespace Fonts
