// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// Gives the file the new contents as a whole or not at all: the bytes go
// to a new file in the same folder, which is then renamed over the old one.
// A full disk, a failing write or a crash part-way leaves the old file as
// it was. Returns false when the file could not be replaced.
bool writeFileAtomically(const QString& fileName, const QByteArray& bytes);
