// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMenu>

#include <functional>

// A pop-up menu whose items run their click handler under the error report.
class TPopupMenu : public QMenu {
    Q_OBJECT

public:
    TPopupMenu(QWidget* parent, const QString& name);

    QAction* addItem(const QString& name, const QString& caption, std::function<void()> onClick);
};
