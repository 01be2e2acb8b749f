// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QString>

#include <string_view>

// QuakeWorld's own 8-bit character set, read as plain text. The game draws
// bytes 128-255 as the glyphs of 0-127 in its second colour, and uses the
// low control bytes for brackets, digits, dots and the pieces of a bar.
namespace QwCharset {

QChar toUnicode(unsigned char byte);
QString toUnicode(std::string_view bytes);

}  // namespace QwCharset

// How text that came from a server is turned into characters.
enum class TextReading {
    CodePage,    // the program's 8-bit code page, byte for byte
    QuakeWorld,  // the game's own character set
};

QString readServerText(std::string_view bytes, TextReading reading);

// Server text already decoded from the code page (which keeps every byte),
// shown in another reading.
QString reread(const QString& codePageText, TextReading reading);
