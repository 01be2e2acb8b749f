// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ListFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of an address list (a file, or standard input for "-"), or
// what stood in the way, in the command line's words. A list longer than
// kMaxListBytes is refused, not read on. A pipe is read as it comes: the
// command line waits for its writer, as any filter does.
struct ListBytes {
    std::optional<QByteArray> bytes;
    QString error;
};
ListBytes readListBytes(const QString& name);
