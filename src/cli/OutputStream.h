// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Standard output, written on a thread of its own, so that a slow reader
// of the report never holds up the run's requests and reads; every write
// is checked: the first failure is kept and ends all writing after it.
// What waits to be written is bounded: past kMostQueuedBytes a write
// waits for the reader.
class OutputStream {
public:
    OutputStream();
    // Writes what waits, then ends the writer.
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Must run before anything opens a descriptor. A standard descriptor
    // the program was started without is held open on /dev/null, so that
    // no socket or file takes its number; standard output then reports
    // its writes as failed, standard input reads as closed.
    static void holdStandardDescriptors();
    static bool standardInputClosed();

    // Queues the bytes; false once a write has failed.
    bool write(const QByteArray& bytes);
    // Waits until everything queued is written, or a write failed.
    void drain();
    bool failed() const { return error_ != 0; }
    // "brannix-query: write error: <reason>" on standard error.
    void reportFailure() const;

    static constexpr qsizetype kMostQueuedBytes = qsizetype(64) << 20;

private:
    void writeQueued();
    void writeOut(const QByteArray& bytes);

    std::atomic<int> error_ = 0;  // errno of the first failed write
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> queue_;
    qsizetype queuedBytes_ = 0;
    bool writing_ = false;  // the writer holds bytes taken off the queue
    bool ending_ = false;
    std::thread writer_;
};
