// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/OutputStream.h"

#include "cli/Messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Passes chunks from write() through a queue to one writer thread, which sends them to standard
// output with the mutex released. One condition variable wakes the writer, callers waiting for
// room and drain(). The first errno stays in error_ and stops further writing.
bool closedAtStart[3] = {false, false, false};

}  // namespace

void OutputStream::holdStandardDescriptors()
{
    // Ascending order matters: with 0 and 2 closed, 0 is filled first, so the next open() gets 2.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closedAtStart[fd] = true;
        // open() takes the lowest free number: this one.
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

bool OutputStream::standardInputClosed() { return closedAtStart[STDIN_FILENO]; }

// The thread uses the other members at once, so writer_ must stay declared last.
OutputStream::OutputStream() : writer_([this] { writeQueued(); }) {}

OutputStream::~OutputStream()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

bool OutputStream::write(const QByteArray& bytes)
{
    // /dev/null would accept the bytes, so the failure is set here.
    if (error_ == 0 && closedAtStart[STDOUT_FILENO] && !bytes.isEmpty())
        error_ = EBADF;
    if (error_ != 0 || bytes.isEmpty())
        return error_ == 0;
    std::unique_lock lock(mutex_);
    // The limit is checked before adding, so a chunk may overshoot it.
    changed_.wait(lock, [this] { return queuedBytes_ < kMostQueuedBytes || error_ != 0; });
    queue_.push_back(bytes);
    queuedBytes_ += bytes.size();
    lock.unlock();
    changed_.notify_all();
    return error_ == 0;
}

void OutputStream::drain()
{
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the writer may still hold the last chunk.
    changed_.wait(lock, [this] { return (queue_.empty() && !writing_) || error_ != 0; });
}

void OutputStream::writeQueued()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || ending_; });
        if (queue_.empty())
            return;  // ending, with nothing left to write
        QByteArray bytes = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= bytes.size();
        writing_ = true;
        lock.unlock();
        writeOut(bytes);
        // Relocking before the notify keeps a waiter from missing error_, which writeOut() sets
        // without the mutex.
        lock.lock();
        writing_ = false;
        if (error_ != 0)
            queue_.clear();
        changed_.notify_all();
    }
}

void OutputStream::writeOut(const QByteArray& bytes)
{
    const char* rest = bytes.constData();
    qsizetype left = bytes.size();
    while (error_ == 0 && left > 0) {
        // A write may be partial: 4 of 10 bytes taken leaves 6 for the next pass.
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
}

void OutputStream::reportFailure() const
{
    Messages::complain(Messages::writeError(QString::fromLocal8Bit(std::strerror(error_))));
}
