#pragma once

#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <vector>

// A fresh temporary folder made the current directory for one test, with
// every dialog recorded instead of shown. The previous directory and the
// real dialogs come back when it goes.
class WorkFolder {
public:
    WorkFolder()
    {
        QDir::setCurrent(dir_.path());
        Dialogs::setPresenter([this](const DialogRecord& r) { dialogs.push_back(r); });
    }

    ~WorkFolder()
    {
        Dialogs::setPresenter({});
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir::setCurrent(previous_);
    }

    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    static bool runningAsRoot() { return ::geteuid() == 0; }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot prepare %s", qPrintable(name));
    }

    static QByteArray read(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Everything in the folder, so that a left-over temporary file shows.
    QStringList contents() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot,
                                           QDir::Name);
    }

    // A directory where the file should go: no one, root included, can
    // create a file by that name.
    void blockWithDirectory(const QString& name) const
    {
        QFile::remove(name);
        if (!QDir(dir_.path()).mkdir(name))
            qFatal("cannot block %s", qPrintable(name));
    }

    void makeReadOnly() const
    {
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
    }

    QStringList dialogTexts(DialogType type) const
    {
        QStringList texts;
        for (const DialogRecord& r : dialogs)
            if (r.type == type)
                texts << r.text;
        return texts;
    }

    std::vector<DialogRecord> dialogs;

private:
    QTemporaryDir dir_;
    QString previous_ = QDir::currentPath();
};

// While it lives, no file of this process may grow beyond `bytes`: a
// write past that point fails part-way, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
