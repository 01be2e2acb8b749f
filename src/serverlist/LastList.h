// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ListFile.h"
#include "serverlist/ServerSource.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The browser's last list, kept between runs so that a window opens on
// the servers it showed, each with the time of its result.
//
// The file is lines of tab-separated fields, the first line naming the
// format and its version. A server is an "S" line, followed by the lines
// of its other spellings ("A"), settings ("K") and players ("P"); text is
// percent-encoded, so that any byte a server sent survives and no field
// holds a tab or a line break:
//
//   brannix-last-list	1
//   S	127.0.0.1:27500	answered	1766132400000	25	3	24	0	My%20Srv
//   dm2 A	localhost:27500 K	hostname	My%20Srv P	Ranger	7	12
//   25	4	-
//
// S: address, state (answered, noanswer, notstatus), the result's time in
// milliseconds since 1970 (UTC), ping, players, maximum ("-" unknown),
// spectators, name, map. P: name, frags, minutes, ping, top and bottom
// colours, each "-" when the server sent none.
struct KeptRow {
    ServerRow row;
    qint64 resultAtMs = 0;
};

inline constexpr qsizetype kLastListMaxRows = 65536;
inline constexpr qsizetype kLastListMaxBytes = kMaxListBytes;  // 16 MiB
inline constexpr char kLastListFile[] = "lastlist.txt";

// The file made a row at a time, so that a long list can be written a
// slice at a time: at most kLastListMaxRows rows and kLastListMaxBytes
// bytes, the rows past either left out. Rows still waiting have nothing to
// keep.
class LastListWriter {
public:
    LastListWriter();
    // False once the file is full: this row and every later one are left out.
    bool add(const ServerRow& row, qint64 resultAtMs);
    // The file as made so far; the writer starts again empty.
    QByteArray take();

private:
    QByteArray out_;
    qsizetype rows_ = 0;
    bool full_ = false;
};

QByteArray writeLastList(const std::vector<KeptRow>& rows);

struct LastListRead {
    std::vector<KeptRow> rows;
    QString problem;  // why the file was refused; empty when read or missing
};

// The whole file or nothing: one line that is not of the format, or more
// than kLastListMaxRows servers, refuses it.
LastListRead parseLastList(const QByteArray& bytes, const QString& fileName);
// Read as the program's other files are (readListFile): without waiting,
// a regular file of at most kLastListMaxBytes only.
LastListRead readLastList(const QString& fileName);
