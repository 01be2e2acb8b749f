// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QKeyEvent>

#include <functional>

// The keys a key-press handler tests for, as the 8-bit bytes it sees.
namespace KeyCode {
inline constexpr char Backspace = 8;
inline constexpr char Enter = 13;
inline constexpr char Escape = 27;
}  // namespace KeyCode

// A key-press handler sees the typed character as one 8-bit byte and may
// replace it; a key replaced by Escape is not inserted.
using KeyPressHandler = std::function<void(char& key)>;

enum class KeyVerdict {
    Pass,       // let the control process the key as usual
    Swallowed,  // replaced by Escape: the control must not insert it
    NoHandler,  // no character, or nobody listening
};

// Whether a key is a character typed. Keys that carry a character yet are
// none are left out: Delete (127 on X11), Tab moving the focus, and
// shortcut chords such as Ctrl+V.
bool isTypedCharacter(const QKeyEvent& event);

// Runs the handler (under the error report) for a key event that carries a
// character. `wasEscape` says whether the key typed was Escape itself.
KeyVerdict runKeyPress(const KeyPressHandler& handler, const QKeyEvent& event,
                       bool* wasEscape = nullptr);
