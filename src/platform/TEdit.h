// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/KeyPress.h"

#include <QLineEdit>

#include <functional>

// A one-line field holds one line: what is pasted into it ends at its first
// CR, LF or zero character, as in a single-line edit control. Returns
// whether the text was cut.
bool cutAtLineEnd(QLineEdit& edit);

// An edit field whose change event runs whenever its text changes, also
// when the program sets a different text (setting the same text raises
// nothing), and whose key-press handler can filter typed characters.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    TEdit(QWidget* parent, const QString& name, int left, int top, int width, int height);

    QString Text() const { return text(); }
    void setText(const QString& text);

    // Limits what the user can type; the program may set a longer text.
    void setMaxTypedLength(int length);

    std::function<void()> OnChange;
    KeyPressHandler OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool typingPastLimit(const QKeyEvent& event) const;

    int maxTyped_ = -1;
};
