// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/ServerSettings.h"

#include <algorithm>

namespace {

// Packs settings into one buffer and walks back through it. append writes the key and then the
// value, each behind its length with the high byte first, and the iterator adds up those lengths
// to find the next setting. Its views point into the buffer, so appending can leave them dangling.
constexpr qsizetype kLengthBytes = 2;

qsizetype lengthAt(const char* at)
{
    // Without the casts, a signed char would turn bytes from 0x80 up negative. Bytes 0x01 and 0x2c
    // give 300.
    return qsizetype(static_cast<unsigned char>(at[0])) << 8 | static_cast<unsigned char>(at[1]);
}

void appendPiece(QByteArray& text, QByteArrayView piece)
{
    // A longer piece would not fit its two length bytes, and the iterator would lose its place.
    const qsizetype length = std::min(piece.size(), ServerSettings::kLongest);
    text.append(char(length >> 8)).append(char(length & 0xff)).append(piece.first(length));
}

}  // namespace

ServerSettings::ServerSettings(std::initializer_list<Setting> settings)
{
    for (const auto& [key, value] : settings)
        append(key, value);
}

void ServerSettings::append(QByteArrayView key, QByteArrayView value)
{
    appendPiece(text_, key);
    appendPiece(text_, value);
    ++count_;
}

ServerSettings::Setting ServerSettings::const_iterator::operator*() const
{
    const qsizetype keyLength = lengthAt(at_);
    const char* value = at_ + kLengthBytes + keyLength;
    return {QByteArrayView(at_ + kLengthBytes, keyLength),
            QByteArrayView(value + kLengthBytes, lengthAt(value))};
}

ServerSettings::const_iterator& ServerSettings::const_iterator::operator++()
{
    const char* value = at_ + kLengthBytes + lengthAt(at_);
    at_ = value + kLengthBytes + lengthAt(value);
    return *this;
}
