// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

// The program's 8-bit text is in the Windows Western code page (1252).
// Decoding maps every byte to a character (the five bytes 1252 leaves
// undefined become the C1 characters of the same value), so text that is
// decoded and encoded again comes back byte for byte.
namespace CodePage {

QString toUnicode(std::string_view bytes);
QByteArray fromUnicode(const QString& text);  // '?' for what 1252 cannot hold
char fromUnicode(QChar ch);                   // 0 for what 1252 cannot hold

}  // namespace CodePage
