// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TEdit.h"

#include "platform/ErrorReport.h"

#include <QValidator>

namespace {

// A validator checks only what the user types, never a text the program sets.
class TypedLengthValidator : public QValidator {
public:
    TypedLengthValidator(int length, QObject* parent) : QValidator(parent), length_(length) {}

    State validate(QString& input, int&) const override
    {
        return input.size() <= length_ ? Acceptable : Invalid;
    }

private:
    int length_;
};

}  // namespace

bool cutAtLineEnd(QLineEdit& edit)
{
    const QString text = edit.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n' || text[i] == u'\0') {
            edit.setText(text.left(i));
            return true;
        }
    }
    return false;
}

TEdit::TEdit(QWidget* parent, const QString& name, int left, int top, int width, int height)
    : QLineEdit(parent)
{
    setObjectName(name);
    setGeometry(left, top, width, height);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (cutAtLineEnd(*this))
            return;  // the cut text raised the event
        if (OnChange)
            ErrorReport::guard(OnChange);
    });
}

void TEdit::setText(const QString& text)
{
    if (text != QLineEdit::text())
        QLineEdit::setText(text);
}

void TEdit::setMaxTypedLength(int length)
{
    maxTyped_ = length;
    setValidator(new TypedLengthValidator(length, this));
}

bool TEdit::typingPastLimit(const QKeyEvent& event) const
{
    const QString typed = event.text();
    if (maxTyped_ < 0 || typed.isEmpty() || !typed[0].isPrint())
        return false;
    return text().size() - selectedText().size() + typed.size() > maxTyped_;
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    // The validator holds the limit while the text is within it; a longer
    // text set by the program only gets shorter by typing.
    if (typingPastLimit(*event)) {
        event->accept();
        return;
    }
    if (runKeyPress(OnKeyPress, *event) == KeyVerdict::Swallowed) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
