// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/ClientLog.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ClientLog {
namespace {

// Sets up the file that takes one run's client output and reads back its end. openForRun moves the
// previous log aside and returns a descriptor the caller owns; lastLine and cutWhenLarger work on
// that descriptor, not on the path. A failed open comes back as an OpenedLog, which
// openFailureText turns into a sentence.
constexpr char kCutNote[] = "[Brannix emptied this log: it had grown past its limit]\n";

bool isRegular(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The last run's log becomes NAME.1, when it is a regular file.
void keepLastRun(const QByteArray& name)
{
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode))
        ::rename(name.constData(), (name + ".1").constData());
}

QString safeText(const QByteArray& line)
{
    QString text = QString::fromLocal8Bit(line).trimmed();
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    // One character is left for the ellipsis: 250 characters become 199 plus "…", 200 in all.
    if (text.size() > kMaxLineLength)
        text = text.left(kMaxLineLength - 1) + QChar(0x2026);
    return text;
}

}  // namespace

OpenedLog openForRun(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    keepLastRun(name);
    // O_APPEND also matters after cutWhenLarger: the next write lands at the new end, not at the
    // old offset, which would leave a hole of zero bytes.
    const int fd =
        ::open(name.constData(),
               O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return {-1, errno, false};
    // Checked on the descriptor, so it describes what was really opened; error stays 0 because no
    // call failed.
    if (!isRegular(fd)) {
        ::close(fd);
        return {-1, 0, true};
    }
    return {fd, 0, false};
}

QString openFailureText(const QString& fileName, const OpenedLog& log)
{
    const QString why = log.notRegular ? QStringLiteral("it is not a regular file")
                                       : QString::fromLocal8Bit(std::strerror(log.error));
    return QStringLiteral("The client's output is not kept: %1 cannot be written (%2).")
        .arg(fileName, why);
}

QString lastLine(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    // A log of 10000 bytes is read from 5904, one of 300 bytes from 0.
    const qint64 from = std::max<qint64>(0, status.st_size - kTailBytes);
    QByteArray tail(status.st_size - from, '\0');
    const ssize_t got = ::pread(fd, tail.data(), std::size_t(tail.size()), from);
    // The log may have been emptied since fstat, so fewer bytes can arrive than were asked for.
    tail.truncate(got < 0 ? 0 : qsizetype(got));
    const QList<QByteArray> lines = tail.split('\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (!line->trimmed().isEmpty())
            return safeText(*line);
    return {};
}

bool cutWhenLarger(int fd, qint64 limit)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size <= limit || ::ftruncate(fd, 0) != 0)
        return false;
    [[maybe_unused]] const ssize_t written = ::write(fd, kCutNote, sizeof kCutNote - 1);
    return true;
}

}  // namespace ClientLog
