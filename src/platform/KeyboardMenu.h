// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

class QMenu;
class QWidget;

// Opens a window's pop-up menu from the keyboard: the Menu key and
// Shift+F10 anywhere in the window open it beside the control that has the
// focus, where a control would otherwise open its own menu (the address
// field its edit menu). A right click stays with the control clicked.
class KeyboardMenu : public QObject {
    Q_OBJECT

public:
    // Watches the window and every control it holds now.
    KeyboardMenu(QWidget& window, QMenu& menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(QWidget& at);

    QWidget& window_;
    QMenu& menu_;
};
