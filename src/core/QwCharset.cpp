// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/QwCharset.h"

#include "core/CodePage.h"

namespace {

constexpr char16_t kDot = 0x2022;

char16_t readLowHalf(unsigned char byte)
{
    switch (byte) {
    case 0:
    case 5:
    case 14:
    case 15:
    case 28: return kDot;
    case 16: return u'[';
    case 17: return u']';
    case 29: return u'<';
    case 30: return u'=';
    case 31: return u'>';
    case 127: return u'<';
    default: break;
    }
    // Byte 18 gives '0' and byte 27 gives '9'.
    if (byte >= 18 && byte <= 27)
        return char16_t(u'0' + (byte - 18));
    // What remains here is 1-4 and 6-13, tab and line ends among them, so no control character
    // gets through.
    if (byte < 32)
        return u'#';
    return byte;
}

}  // namespace

namespace QwCharset {

// Dropping the top bit folds the second colour onto the first: 146 becomes 18 and reads as '0'.
QChar toUnicode(unsigned char byte) { return QChar(readLowHalf(byte & 0x7F)); }

QString toUnicode(std::string_view bytes)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes)
        *out++ = toUnicode(static_cast<unsigned char>(byte));
    return text;
}

}  // namespace QwCharset

QString readServerText(std::string_view bytes, TextReading reading)
{
    return reading == TextReading::QuakeWorld ? QwCharset::toUnicode(bytes)
                                              : CodePage::toUnicode(bytes);
}

QString reread(const QString& codePageText, TextReading reading)
{
    if (reading == TextReading::CodePage)
        return codePageText;
    QString text(codePageText.size(), Qt::Uninitialized);
    QChar* out = text.data();
    // Goes back to the server's byte, then reads that: U+2019 is byte 0x92, which reads as '0'. A
    // character the code page lacks yields byte 0 and shows as a dot.
    for (QChar ch : codePageText)
        *out++ = QwCharset::toUnicode(static_cast<unsigned char>(CodePage::fromUnicode(ch)));
    return text;
}
