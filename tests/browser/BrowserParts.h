// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// The Server Browser's controls and actions, found by their object names
// as any tool outside the window finds them.

#include "browser/ServerBrowser.h"
#include "browser/StatusLine.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <stdexcept>

// Looks up the controls and actions of a Server Browser once, at construction, and hands them out
// as plain typed pointers. The member initializers call find() one after another, so building a
// BrowserParts also checks that the window has each part under the expected name and type. The
// pointers still belong to the window, which must outlive this object. The window may be const:
// findChild() gives back a changeable part, so a test can click and type through it.
class BrowserParts {
    // Declared ahead of the parts on purpose: members are initialized in declaration order, and
    // find() reads this reference for each of them.
    const ServerBrowser& browser_;

public:
    explicit BrowserParts(const ServerBrowser& browser) : browser_(browser) {}

    QLineEdit* filterEdit = find<QLineEdit>("filterEdit");
    QCheckBox* hideEmpty = find<QCheckBox>("hideEmpty");
    QCheckBox* hideFull = find<QCheckBox>("hideFull");
    QSpinBox* maxPing = find<QSpinBox>("maxPing");
    QComboBox* modFilter = find<QComboBox>("modFilter");
    QComboBox* modeFilter = find<QComboBox>("modeFilter");
    QCheckBox* noPassword = find<QCheckBox>("noPassword");
    QCheckBox* addressList = find<QCheckBox>("addressList");
    QCheckBox* friendsOnly = find<QCheckBox>("friendsOnly");
    QTableView* serverView = find<QTableView>("Servers");
    QTableView* playerView = find<QTableView>("Players");
    QTableView* settingsView = find<QTableView>("Settings");
    QPushButton* refreshButton = find<QPushButton>("refreshButton");
    QPushButton* stopButton = find<QPushButton>("stopButton");
    QProgressBar* progressBar = find<QProgressBar>("progressBar");
    QPushButton* mastersButton = find<QPushButton>("mastersButton");
    QPushButton* playerButton = find<QPushButton>("playerButton");
    QPushButton* friendsButton = find<QPushButton>("friendsButton");
    QPushButton* joinButton = find<QPushButton>("joinButton");
    QPushButton* observeButton = find<QPushButton>("observeButton");
    StatusLine* statusLine = find<StatusLine>("statusLine");
    QAction* refreshAction = find<QAction>("refreshAction");
    QAction* refreshServerAction = find<QAction>("refreshServerAction");
    QAction* addToListAction = find<QAction>("addToListAction");
    QAction* joinAction = find<QAction>("joinAction");
    QAction* observeAction = find<QAction>("observeAction");
    QAction* forgetPasswordAction = find<QAction>("forgetPasswordAction");
    QAction* addFriendAction = find<QAction>("addFriendAction");

private:
    // Throws when the window has no such part: a renamed control fails
    // the test that looks for it, by name.
    template <class Part>
    Part* find(const char* name) const
    {
        // The search goes down through nested children and matches the type as well as the name,
        // so a control that keeps its name but changes its class is not found either.
        Part* part = browser_.findChild<Part*>(QLatin1String(name));
        // Throwing from a member initializer abandons the construction, so no test ever holds a
        // BrowserParts with a null part.
        if (part == nullptr)
            throw std::logic_error(std::string("the browser has no ") + name);
        return part;
    }
};
