// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/KeyboardMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace {

bool opensMenu(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
           || (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

// The X platform turns the Menu key into a context menu event of its own
// as well, sent before the key.
bool fromKeyboard(const QEvent& event)
{
    return event.type() == QEvent::ContextMenu
           && static_cast<const QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard;
}

}  // namespace

KeyboardMenu::KeyboardMenu(QWidget& window, QMenu& menu)
    : QObject(&window), window_(window), menu_(menu)
{
    window.installEventFilter(this);
    for (QWidget* control : window.findChildren<QWidget*>())
        control->installEventFilter(this);
}

bool KeyboardMenu::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyPress =
        event->type() == QEvent::KeyPress && opensMenu(*static_cast<QKeyEvent*>(event));
    if (!keyPress && !fromKeyboard(*event))
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    open(control ? *control : window_);
    return true;
}

void KeyboardMenu::open(QWidget& at)
{
    if (!menu_.isVisible())
        menu_.popup(at.mapToGlobal(at.rect().center()));
}
