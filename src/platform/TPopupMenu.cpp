// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TPopupMenu.h"

#include "platform/ErrorReport.h"

// Builds a menu item by item, tying each action to a click handler that runs under
// ErrorReport::guard; an empty handler is skipped.
TPopupMenu::TPopupMenu(QWidget* parent, const QString& name) : QMenu(parent)
{
    setObjectName(name);
}

QAction* TPopupMenu::addItem(const QString& name, const QString& caption,
                             std::function<void()> onClick)
{
    QAction* action = addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [handler = std::move(onClick)] {
        if (handler)
            ErrorReport::guard(handler);
    });
    // The menu owns the action, so the pointer must not be used after the menu is gone.
    return action;
}
