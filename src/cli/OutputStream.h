// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

// Standard output written without a buffer in between, every write
// checked: the first failure is kept and ends all writing after it.
class OutputStream {
public:
    // Must run before anything opens a descriptor. A standard descriptor
    // the program was started without is held open on /dev/null, so that
    // no socket or file takes its number; standard output then reports
    // its writes as failed, standard input reads as closed.
    static void holdStandardDescriptors();
    static bool standardInputClosed();

    bool write(const QByteArray& bytes);
    bool failed() const { return error_ != 0; }
    // "brannix-query: write error: <reason>" on standard error.
    void tellFailure() const;

private:
    int error_ = 0;  // errno of the first failed write
};
