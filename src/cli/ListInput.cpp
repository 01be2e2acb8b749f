// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ListInput.h"

#include "cli/Messages.h"
#include "cli/OutputStream.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr qsizetype kChunkBytes = 64 << 10;

QString reason(int errnoValue) { return QString::fromLocal8Bit(std::strerror(errnoValue)); }

// Reads at most `limit` + 1 bytes: one more says the list is too long.
std::optional<QByteArray> readUpTo(int fd, qsizetype limit, int& failure)
{
    QByteArray bytes;
    for (;;) {
        const qsizetype room = std::min(kChunkBytes, limit + 1 - bytes.size());
        if (room <= 0)
            return bytes;
        const qsizetype old = bytes.size();
        bytes.resize(old + room);
        const ssize_t got = ::read(fd, bytes.data() + old, std::size_t(room));
        bytes.resize(old + std::max<qsizetype>(got, 0));
        if (got == 0)
            return bytes;
        if (got < 0 && errno != EINTR) {
            failure = errno;
            return std::nullopt;
        }
    }
}

}  // namespace

ListBytes readListBytes(const QString& name)
{
    const bool standardInput = name == u"-";
    if (standardInput && OutputStream::standardInputClosed())
        return {std::nullopt, Messages::listUnreadable(name, reason(EBADF))};
    const int fd = standardInput
                       ? STDIN_FILENO
                       : ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt, Messages::listUnreadable(name, reason(errno))};
    int failure = 0;
    std::optional<QByteArray> bytes = readUpTo(fd, kMaxListBytes, failure);
    if (!standardInput)
        ::close(fd);
    if (!bytes)
        return {std::nullopt, Messages::listUnreadable(name, reason(failure))};
    if (bytes->size() > kMaxListBytes)
        return {std::nullopt, Messages::listTooLarge(name)};
    return {std::move(bytes), {}};
}
