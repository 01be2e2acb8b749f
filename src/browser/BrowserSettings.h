// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSettings>
#include <QVariant>

#include <optional>

// The browser's own settings in their file, through QSettings. The file is
// looked at first as every file the program reads: one that is no regular
// file or is too large is reported once and never handed to QSettings
// (which would wait on a pipe and read any size); the settings then keep
// their defaults and are kept nowhere for this run.
class BrowserSettings {
public:
    explicit BrowserSettings(const QString& fileName);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

private:
    std::optional<QSettings> settings_;
};
