// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QPushButton>

#include <functional>

// A push button with a picture taken from a strip of equal images laid side
// by side: normal, disabled, pressed (as many as the strip holds).
class TBitBtn : public QPushButton {
    Q_OBJECT

public:
    TBitBtn(QWidget* parent, const QString& name, int left, int top, int width, int height,
            const QString& caption);

    void setGlyph(const QPixmap& strip, int numGlyphs);

    // Clicks the button as the user would; does nothing while it is disabled.
    void Click();

    std::function<void()> OnClick;

private:
    void showGlyph(const QIcon& glyph);

    QIcon upGlyph_;
    QIcon downGlyph_;
};
