// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/KeyPress.h"

#include "core/CodePage.h"
#include "platform/ErrorReport.h"

// Decides which key events count as typed text and passes those to a handler as one byte that it
// may change. The verdict tells the calling control whether to go on with the key.
bool isTypedCharacter(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.size() != 1 || text[0] == u'\x7f')
        return false;
    switch (event.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    default: break;
    }
    const bool chord =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !(chord && text[0].unicode() < 0x20);
}

KeyVerdict runKeyPress(const KeyPressHandler& handler, const QKeyEvent& event, bool* wasEscape)
{
    // This return leaves wasEscape unwritten, so a caller must initialise its flag.
    if (!handler || !isTypedCharacter(event))
        return KeyVerdict::NoHandler;
    const QString text = event.text();
    char key = CodePage::fromUnicode(text[0]);
    // Recorded before the handler runs, since the handler may overwrite key with Escape itself.
    if (wasEscape)
        *wasEscape = key == KeyCode::Escape;
    bool completed = false;
    ErrorReport::guard([&] {
        handler(key);
        completed = true;
    });
    // A handler abandoned by an error leaves the key as it was.
    if (completed && key == KeyCode::Escape)
        return KeyVerdict::Swallowed;
    return KeyVerdict::Pass;
}
