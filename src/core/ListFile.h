// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The longest file of lines the program reads (its address list, its
// masters, its settings, brannix-query's lists): ten thousand servers are a
// few hundred kilobytes.
inline constexpr qsizetype kMaxListBytes = qsizetype(16) << 20;

// One version of a file, as the system reports it: another program's change
// shows in its size or its modification time (to the nanosecond), a file
// put in its place in its device and inode.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of an open file; an empty one when the system cannot tell.
FileStamp stampOf(int fd);

// A file of lines as the program reads it.
struct ListFile {
    enum class State {
        Read,        // bytes and stamp hold the file
        Missing,     // nothing by that name (error)
        Unopenable,  // there, but it could not be opened (error)
        NotRegular,  // a folder, a pipe, a device or a socket: never read
        TooLarge,    // over kMaxListBytes (size): not read
        ReadFailed,  // the read broke off (error)
    };
    State state = State::Missing;
    QByteArray bytes;
    FileStamp stamp;
    qint64 size = 0;  // for TooLarge
    int error = 0;    // errno, for Missing, Unopenable and ReadFailed
};

// Opens without waiting, so that a pipe or a device by that name cannot
// hold the caller up, and reads the file only when it is a regular one of
// at most kMaxListBytes.
ListFile readListFile(const QString& fileName);

// Reads from fd to its end, at most limit + 1 bytes: one more shows that
// the source is longer than limit. Empty, with failure set to errno, when
// a read fails.
std::optional<QByteArray> readAtMost(int fd, qsizetype limit, int& failure);
