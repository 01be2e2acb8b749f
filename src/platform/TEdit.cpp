#include "TEdit.h"

#include "ErrorReport.h"

TEdit::TEdit(QWidget* parent, const QString& name, int left, int top, int width, int height)
    : QLineEdit(parent)
{
    setObjectName(name);
    setGeometry(left, top, width, height);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            ErrorReport::guard(OnChange);
    });
}

void TEdit::setText(const QString& text)
{
    if (text != QLineEdit::text())
        QLineEdit::setText(text);
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (runKeyPress(OnKeyPress, *event) == KeyVerdict::Swallowed) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
