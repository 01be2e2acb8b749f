// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ListInput.h"

#include "cli/Messages.h"
#include "cli/OutputStream.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Reads a whole address list into memory, from a file or standard input, and turns each failure
// into a message for the user. Either the bytes or the error is set in the result, never both.
QString reason(int errnoValue) { return QString::fromLocal8Bit(std::strerror(errnoValue)); }

}  // namespace

ListBytes readListBytes(const QString& name)
{
    const bool standardInput = name == u"-";
    // No call has failed yet at this point, so errno says nothing and EBADF is given by hand.
    if (standardInput && OutputStream::standardInputClosed())
        return {std::nullopt, Messages::listUnreadable(name, reason(EBADF))};
    const int fd = standardInput
                       ? STDIN_FILENO
                       : ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt, Messages::listUnreadable(name, reason(errno))};
    int failure = 0;
    std::optional<QByteArray> bytes = readAtMost(fd, kMaxListBytes, failure);
    // Only a descriptor opened here is closed. The read's error is already in `failure`, so close
    // may change errno.
    if (!standardInput)
        ::close(fd);
    if (!bytes)
        return {std::nullopt, Messages::listUnreadable(name, reason(failure))};
    if (bytes->size() > kMaxListBytes)
        return {std::nullopt, Messages::listTooLarge(name)};
    return {std::move(bytes), {}};
}
