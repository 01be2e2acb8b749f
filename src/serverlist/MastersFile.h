// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The master servers the browser asks, kept beside the address list in its
// format: one host[:port] a line, lines trimmed, empty and "#" lines skipped.
inline constexpr const char* kMastersFile = "masters.txt";
// Replaces the file's masters for one run: host[:port] separated by commas
// or spaces.
inline constexpr const char* kMastersVariable = "BRANNIX_MASTERS";

// "host:port" for an entry that names no port.
QString withDefaultPort(const QString& entry, int port);

// The public masters, written to a new masters.txt.
QStringList publicMasters();

// Every entry as host:port (the master port when none is given).
QStringList parseMasterList(const QByteArray& bytes);
QStringList mastersFromVariable(const QByteArray& value);

struct MasterList {
    QStringList masters;
    QString problem;  // why the file could not be used; empty when it could
};

// The file's masters; a missing file is created with the public masters.
// A file that cannot be read or created, is no regular file, is larger
// than the file limit or holds a zero byte gives the public masters and
// says why.
MasterList loadMastersFile(const QString& fileName);
// The variable's masters when it is set, else the file's.
MasterList loadMasters(const QString& fileName);

// The most masters a refresh asks: far more than there are, and few enough
// that asking them and naming those that fail stays quick.
inline constexpr qsizetype kMaxMasters = 1000;

// The masters a refresh asks: each once, in their order, at most
// kMaxMasters of them; the problem says when there were more.
MasterList mastersToAsk(const QStringList& masters);

// Writes the list as a whole or not at all; false when it cannot.
bool saveMasters(const QString& fileName, const QStringList& masters);
