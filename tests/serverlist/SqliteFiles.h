// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// History files for the tests: read back with the sqlite3 program, or
// made read-only.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace sqlitefiles {

constexpr int kAnswerMs = 20000;

inline QString sqlite3() { return QStandardPaths::findExecutable(QStringLiteral("sqlite3")); }

// The sqlite3 program's answer, "|" between columns.
inline QStringList ask(const QString& file, const QString& sql)
{
    QProcess program;
    program.start(sqlite3(), {QStringLiteral("-batch"), QStringLiteral("-noheader"),
                              QStringLiteral("-separator"), QStringLiteral("|"), file, sql});
    if (!program.waitForFinished(kAnswerMs) || program.exitCode() != 0)
        qWarning("sqlite3: %s", program.readAllStandardError().constData());
    return QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// As root a mode alone does not keep a file from being written; the
// immutable flag does (ext4, btrfs, xfs), and it is cleared again.
class ReadOnly {
public:
    explicit ReadOnly(const QString& file) : file_(file)
    {
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        held_ = ::geteuid() != 0 || setImmutable(true);
    }
    ~ReadOnly()
    {
        if (::geteuid() == 0)
            setImmutable(false);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    bool held() const { return held_; }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(file_).constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    QString file_;
    bool held_ = false;
};

}  // namespace sqlitefiles
