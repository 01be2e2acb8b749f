// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// Text from servers and lists goes to terminals; none of its control
// characters may reach one raw.
namespace TerminalText {

// A C0 control (U+0000-U+001F), DEL or a C1 control (U+0080-U+009F).
bool isControl(char16_t c);

// Whether UTF-8 text holds a control other than the newline.
bool holdsControls(const QByteArray& utf8);

// Every C0 control, DEL and C1 control shown as cat -v shows it: ^@ to ^_
// for 0x00-0x1F, ^? for DEL, M-^@ to M-^_ for U+0080-U+009F.
QString visible(const QString& text);

}  // namespace TerminalText
