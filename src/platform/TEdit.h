#pragma once

#include "KeyPress.h"

#include <QLineEdit>

#include <functional>

// An edit field whose change event runs whenever its text changes, also
// when the program sets a different text (setting the same text raises
// nothing), and whose key-press handler can filter typed characters.
class TEdit : public QLineEdit {
public:
    TEdit(QWidget* parent, const QString& name, int left, int top, int width, int height);

    QString Text() const { return text(); }
    void setText(const QString& text);

    std::function<void()> OnChange;
    KeyPressHandler OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
