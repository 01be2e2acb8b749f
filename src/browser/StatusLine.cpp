// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/StatusLine.h"

#include <QLocale>

// Shows a status text at once and leaves its announcement to a throttle.
StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

void StatusLine::setText(const QString& text)
{
    if (text == text_)
        return;
    // Stored before the request, as the throttle's callback reads it.
    text_ = text;
    showMessage(text);
    announce_.request();
}

QStringList firstOf(const QStringList& texts, qsizetype shown)
{
    if (texts.size() <= shown)
        return texts;
    // Seven texts with five shown end in "and 2 more".
    return texts.first(shown)
           << QObject::tr("and %1 more").arg(QLocale().toString(texts.size() - shown));
}
