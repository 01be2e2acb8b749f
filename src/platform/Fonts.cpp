// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/Fonts.h"

#include <QStringList>

namespace Fonts {

// Supplies the windows' fonts: substitutes registered here stand in for faces that are not
// installed, in list order, when font() builds a QFont by face name.
void installSubstitutes()
{
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
}

QFont font(const QString& face, int pixelHeight, bool bold)
{
    QFont f(face);
    // A pixel size, unlike a point size, does not vary with the screen's DPI.
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}

}  // namespace Fonts
