// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/OutputStream.h"

#include "cli/Messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void OutputStream::holdStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closedAtStart[fd] = true;
        // open() takes the lowest free number: this one.
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

bool OutputStream::standardInputClosed() { return closedAtStart[STDIN_FILENO]; }

bool OutputStream::write(const QByteArray& bytes)
{
    if (error_ == 0 && closedAtStart[STDOUT_FILENO] && !bytes.isEmpty())
        error_ = EBADF;
    const char* rest = bytes.constData();
    qsizetype left = bytes.size();
    while (error_ == 0 && left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, rest, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            error_ = errno;
            break;
        }
        rest += written;
        left -= written;
    }
    return error_ == 0;
}

void OutputStream::tellFailure() const
{
    Messages::complain(Messages::writeError(QString::fromLocal8Bit(std::strerror(error_))));
}
