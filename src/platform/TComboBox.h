// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/KeyPress.h"

#include <QComboBox>
#include <QStringList>

#include <functional>

// An editable combo box. Its change event runs when the user types, when
// an item is chosen from the list (also one whose text is already there),
// and when the program sets a different text; replacing the item list
// keeps the edit text and raises nothing.
// A sorted box keeps its items in alphabetical order without regard to
// letter case (the user's locale decides).
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    TComboBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
              bool sorted);

    QString Text() const { return currentText(); }
    void setText(const QString& text);

    QStringList Items() const;
    void setItems(const QStringList& items);
    void addItem(const QString& item);
    void deleteItem(int index);

    // Height in pixels of each item of the drop-down list.
    void setItemHeight(int height);

    std::function<void()> OnChange;
    KeyPressHandler OnKeyPress;

protected:
    // Keys reach the key-press handler whether they arrive at the box, at
    // its edit field or at its open list, but each key only once.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ComboLineEdit;

    bool filterKey(QKeyEvent* event, bool typedIntoList = false);
    bool filterListKey(QKeyEvent* event);
    void forwardToEdit(QKeyEvent* event);
    void raiseChange();

    bool sorted_;
    bool forwardingToEdit_ = false;        // a key the handler has seen, on its way to the field
    bool boxHandingOver_ = false;          // the box passes its own key to the field
    const QKeyEvent* fromEdit_ = nullptr;  // a key the field passed up to the box
};
