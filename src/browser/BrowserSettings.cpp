// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/BrowserSettings.h"

#include "core/ListFile.h"
#include "platform/Dialogs.h"
#include "strings/FileMessages.h"

// Decides once, on construction, whether there is a QSettings to work with. Without one settings_
// stays empty, and the other methods test for that before they touch it.
BrowserSettings::BrowserSettings(const QString& fileName)
{
    const ListFile file = readListFile(fileName);
    if (file.state == ListFile::State::NotRegular || file.state == ListFile::State::TooLarge)
        Dialogs::warnOnce(unreadFileText(fileName, file));
    else
        settings_.emplace(fileName, QSettings::IniFormat);
}

QVariant BrowserSettings::value(const QString& key, const QVariant& fallback) const
{
    // The fallback serves both a key that is not set and a file that was not opened, so callers
    // need not tell the two apart.
    return settings_ ? settings_->value(key, fallback) : fallback;
}

void BrowserSettings::setValue(const QString& key, const QVariant& value)
{
    if (settings_)
        settings_->setValue(key, value);
}

void BrowserSettings::remove(const QString& key)
{
    if (settings_)
        settings_->remove(key);
}
