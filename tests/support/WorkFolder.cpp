// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "support/WorkFolder.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

WorkFolder::WorkFolder() : previous_(QDir::currentPath())
{
    // The folder is entered only if it could be made; a failure of either step shows in isValid(),
    // which a test has to check itself.
    valid_ = dir_.isValid() && QDir::setCurrent(dir_.path());
    // The presenter holds this object's address, so the destructor takes it away before the list
    // of dialogs goes.
    Dialogs::setPresenter([this](const DialogRecord& r) { dialogs.push_back(r); });
}

WorkFolder::~WorkFolder()
{
    Dialogs::setPresenter({});
    // Undoes makeReadOnly(): the temporary folder is deleted after this body, and its files cannot
    // be removed without write permission on it.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir::setCurrent(previous_);
}

bool WorkFolder::runningAsRoot() { return ::geteuid() == 0; }

void WorkFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot prepare %s", qPrintable(name));
}

QByteArray WorkFolder::read(const QString& name)
{
    QFile file(name);
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList WorkFolder::contents() const
{
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

void WorkFolder::blockWithDirectory(const QString& name) const
{
    // A plain file of that name would make mkdir fail; having none to remove is fine.
    QFile::remove(name);
    if (!QDir(dir_.path()).mkdir(name))
        qFatal("cannot block %s", qPrintable(name));
}

void WorkFolder::makeReadOnly() const
{
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
}

QStringList WorkFolder::dialogTexts() const
{
    QStringList texts;
    for (const DialogRecord& r : dialogs)
        texts << r.text;
    return texts;
}

QStringList WorkFolder::dialogTexts(DialogType type) const
{
    QStringList texts;
    for (const DialogRecord& r : dialogs)
        if (r.type == type)
            texts << r.text;
    return texts;
}
