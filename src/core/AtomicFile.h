// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ListFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Gives the file the new contents as a whole or not at all: the bytes go
// to a new file in the same folder, which is then renamed over the old one.
// A full disk, a failing write or a crash part-way leaves the old file as
// it was. Returns the new file's stamp, or nothing when the file could not
// be replaced. Only a regular file (or a link to one) is replaced.
std::optional<FileStamp> writeFileAtomically(const QString& fileName, const QByteArray& bytes);
