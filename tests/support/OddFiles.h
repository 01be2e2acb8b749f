// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

// What may stand where the program expects a file of lines, made by a
// table's name: "fifo" (a pipe no one writes to), "link to fifo",
// "directory", "link to /dev/zero", "sparse 17 MiB" (a regular file that
// large whose bytes were never written, so it takes no disk), "sparse 1 GB",
// "link to itself" (which no one can open). A pipe a link points to is made
// beside the name, as "<name>.fifo".
namespace OddFiles {

inline QStringList notRegular()
{
    return {QStringLiteral("fifo"), QStringLiteral("link to fifo"), QStringLiteral("directory"),
            QStringLiteral("link to /dev/zero")};
}

inline QStringList tooLarge()
{
    return {QStringLiteral("sparse 17 MiB"), QStringLiteral("sparse 1 GB")};
}

inline qint64 sizeOf(const QString& thing)
{
    if (thing == u"sparse 17 MiB")
        return qint64(17) << 20;
    return thing == u"sparse 1 GB" ? qint64(1) << 30 : 0;
}

inline void fail(const char* what, const QString& name)
{
    qFatal("cannot make %s as %s", what, qPrintable(name));
}

inline void makeFifo(const QString& name)
{
    if (::mkfifo(QFile::encodeName(name).constData(), 0600) != 0)
        fail("a fifo", name);
}

inline void makeSparse(const QString& name, qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool made = fd >= 0 && ::ftruncate(fd, off_t(bytes)) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!made)
        fail("a sparse file", name);
}

inline void link(const QString& target, const QString& name)
{
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) != 0)
        fail("a link", name);
}

inline void putInstead(const QString& name, const QString& thing)
{
    QFile::remove(name);
    if (thing == u"fifo")
        makeFifo(name);
    else if (thing == u"link to fifo") {
        makeFifo(name + QStringLiteral(".fifo"));
        link(QFileInfo(name).fileName() + QStringLiteral(".fifo"), name);
    } else if (thing == u"directory") {
        if (::mkdir(QFile::encodeName(name).constData(), 0700) != 0)
            fail("a directory", name);
    } else if (thing == u"link to /dev/zero")
        link(QStringLiteral("/dev/zero"), name);
    else if (thing == u"link to itself")
        link(QFileInfo(name).fileName(), name);
    else if (sizeOf(thing) > 0)
        makeSparse(name, sizeOf(thing));
    else
        fail(qPrintable(thing), name);
}

// What the name is now, to show that nothing was written to it or in its
// place: the kind of file, a link's target as written, a regular file's size.
inline QString kindOf(const QString& name)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(name).constData(), &status) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(status.st_mode)) {
        char target[256] = {};
        const ssize_t length =
            ::readlink(QFile::encodeName(name).constData(), target, sizeof target - 1);
        return QStringLiteral("link to ")
               + QFile::decodeName(QByteArray(target, qMax<ssize_t>(length, 0)));
    }
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("directory");
    if (S_ISCHR(status.st_mode))
        return QStringLiteral("character device");
    return QStringLiteral("regular, %1 bytes").arg(status.st_size);
}

}  // namespace OddFiles
