// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/TerminalText.h"

#include <algorithm>

namespace {

constexpr char16_t kDelete = 0x7F;
constexpr char16_t kFirstC1 = 0x80;
constexpr char16_t kLastC1 = 0x9F;
// A control's caret form is the character 0x40 above it; DEL's is '?'.
constexpr char16_t kCaretOffset = 0x40;

}  // namespace

namespace TerminalText {

bool isControl(char16_t c) { return c < 0x20 || c == kDelete || (c >= kFirstC1 && c <= kLastC1); }

bool holdsControls(const QByteArray& utf8)
{
    // Decoded first because a C1 control takes two bytes in UTF-8, and bytes 0x80-0x9F also occur
    // inside ordinary characters.
    const QString text = QString::fromUtf8(utf8);
    // Only the newline is exempt: a tab or the CR of a CR LF counts as a control.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c != u'\n' && isControl(c.unicode()); });
}

QString visible(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (QChar ch : text) {
        char16_t c = ch.unicode();
        if (!isControl(c)) {
            shown += ch;
            continue;
        }
        if (c >= kFirstC1) {
            shown += QStringLiteral("M-");
            // Brings a C1 control down to its C0 counterpart: U+0085 becomes 0x05 and shows as
            // M-^E.
            c -= kFirstC1;
        }
        shown += u'^';
        // DEL needs its own case, since 0x7F + 0x40 would give U+00BF.
        shown += c == kDelete ? QChar(u'?') : QChar(char16_t(c + kCaretOffset));
    }
    return shown;
}

}  // namespace TerminalText
