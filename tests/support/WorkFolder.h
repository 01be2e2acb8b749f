// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/Dialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// A fresh temporary folder made the current directory (the program reads
// and writes its address list there), with every dialog recorded instead of
// shown. The previous directory and the real dialogs come back when it goes.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return valid_; }
    static bool runningAsRoot();

    void write(const QString& name, const QByteArray& bytes) const;
    static QByteArray read(const QString& name);
    // Everything in the folder, so that a left-over temporary file shows.
    QStringList contents() const;
    // A directory where the file should go: no one, root included, can
    // create a file by that name.
    void blockWithDirectory(const QString& name) const;
    void makeReadOnly() const;

    QStringList dialogTexts() const;
    QStringList dialogTexts(DialogType type) const;

    std::vector<DialogRecord> dialogs;

private:
    QTemporaryDir dir_;
    QString previous_;
    bool valid_ = false;
};
