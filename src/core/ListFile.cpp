// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/ListFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr qsizetype kChunkBytes = 64 << 10;

FileStamp stampFrom(const struct stat& status)
{
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec)};
}

ListFile failed(ListFile::State state, int error)
{
    ListFile file;
    file.state = state;
    file.error = error;
    return file;
}

ListFile tooLarge(qint64 size)
{
    ListFile file;
    file.state = ListFile::State::TooLarge;
    file.size = size;
    return file;
}

// A regular file, open: its bytes, unless it is (or grows) too large.
ListFile readRegular(int fd, const struct stat& status)
{
    if (status.st_size > kMaxListBytes)
        return tooLarge(status.st_size);
    int failure = 0;
    std::optional<QByteArray> bytes = readAtMost(fd, kMaxListBytes, failure);
    if (!bytes)
        return failed(ListFile::State::ReadFailed, failure);
    // The file grew after its size was checked. The bytes stop at one past the limit, so a fresh
    // stamp supplies the larger size; if that fails its size is 0 and the byte count stands.
    if (bytes->size() > kMaxListBytes)
        return tooLarge(std::max(qint64(bytes->size()), stampOf(fd).size));
    ListFile file;
    file.state = ListFile::State::Read;
    file.bytes = std::move(*bytes);
    // The stamp dates from before the read, so a change made during the read shows as a difference
    // from a later stamp.
    file.stamp = stampFrom(status);
    return file;
}

}  // namespace

FileStamp stampOf(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? stampFrom(status) : FileStamp{};
}

std::optional<QByteArray> readAtMost(int fd, qsizetype limit, int& failure)
{
    QByteArray bytes;
    for (;;) {
        // Each pass asks for a chunk or for what is left up to limit + 1. With a limit of 100 the
        // first pass asks for 101 bytes, and once 101 have arrived the room is 0 and the loop
        // ends.
        const qsizetype room = std::min(kChunkBytes, limit + 1 - bytes.size());
        if (room <= 0)
            return bytes;
        const qsizetype old = bytes.size();
        bytes.resize(old + room);
        const ssize_t got = ::read(fd, bytes.data() + old, std::size_t(room));
        // Drops the part of the buffer the read did not fill; a failed read returns -1 and adds
        // nothing.
        bytes.resize(old + std::max<qsizetype>(got, 0));
        if (got == 0)
            return bytes;
        // A read interrupted by a signal is simply tried again.
        if (got < 0 && errno != EINTR) {
            failure = errno;
            return std::nullopt;
        }
    }
}

ListFile readListFile(const QString& fileName)
{
    // O_NONBLOCK: opening a pipe nobody writes to would wait for a writer.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because later calls may overwrite errno.
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        return failed(missing ? ListFile::State::Missing : ListFile::State::Unopenable, error);
    }
    struct stat status {};
    ListFile file;
    // Asks about the open descriptor, not the name, so the type and size checked belong to the
    // very file that is read, even if the name is replaced meanwhile.
    if (::fstat(fd, &status) != 0)
        file = failed(ListFile::State::Unopenable, errno);
    else if (!S_ISREG(status.st_mode))
        file.state = ListFile::State::NotRegular;
    else
        file = readRegular(fd, status);
    ::close(fd);
    return file;
}
