// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/ErrorReport.h"

#include "platform/Dialogs.h"

namespace {
// Holds the application's title and turns failures in event handlers into message dialogs. An
// exception caught by guard goes through show, which lets withPeriod finish the text before the
// dialog opens.
QString& titleStorage()
{
    static QString title;
    return title;
}
}  // namespace

namespace ErrorReport {

void setApplicationTitle(const QString& title) { titleStorage() = title; }

QString applicationTitle() { return titleStorage(); }

QString withPeriod(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void show(const QString& message) { Dialogs::messageDlg(withPeriod(message), DialogType::Report); }

void guard(const std::function<void()>& handler)
{
    // EPlatformError must be caught first: it is a std::exception too, and the second handler
    // would decode its UTF-8 what() text with the local 8-bit encoding.
    try {
        handler();
    } catch (const EPlatformError& e) {
        show(e.message());
    } catch (const std::exception& e) {
        show(QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace ErrorReport
