// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/StatusLine.h"

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

void StatusLine::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    showMessage(text);
    announce_.request();
}
