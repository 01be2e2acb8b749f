// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TBitBtn.h"

#include "platform/ErrorReport.h"

#include <QIcon>
#include <QPixmap>

// Builds a push button that swaps its icon while held down and reports clicks through OnClick. The
// pressed and released signals choose between the two icons that setGlyph cuts from the strip, and
// errors thrown by the click handler go to the error report.
TBitBtn::TBitBtn(QWidget* parent, const QString& name, int left, int top, int width, int height,
                 const QString& caption)
    : QPushButton(caption, parent)
{
    setObjectName(name);
    setGeometry(left, top, width, height);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            ErrorReport::guard(OnClick);
    });
    connect(this, &QPushButton::pressed, this, [this] { showGlyph(downGlyph_); });
    connect(this, &QPushButton::released, this, [this] { showGlyph(upGlyph_); });
}

void TBitBtn::showGlyph(const QIcon& glyph)
{
    // With no pressed image the current icon stays, rather than vanishing while the button is
    // down.
    if (!glyph.isNull())
        setIcon(glyph);
}

void TBitBtn::setGlyph(const QPixmap& strip, int numGlyphs)
{
    if (strip.isNull() || numGlyphs < 1)
        return;
    // A 48 pixel wide strip of 3 gives w = 16, so the pressed image starts at x = 32.
    const int w = strip.width() / numGlyphs;
    const int h = strip.height();
    auto glyph = [&](int i) { return strip.copy(i * w, 0, w, h); };
    upGlyph_ = QIcon(glyph(0));
    if (numGlyphs > 1)
        upGlyph_.addPixmap(glyph(1), QIcon::Disabled);
    // Cleared first so that a shorter strip does not keep the previous strip's pressed image.
    downGlyph_ = QIcon();
    if (numGlyphs > 2)
        downGlyph_ = QIcon(glyph(2));
    setIcon(upGlyph_);
    setIconSize(QSize(w, h));
}

void TBitBtn::Click()
{
    if (isEnabled())
        click();
}
