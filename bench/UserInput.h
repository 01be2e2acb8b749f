// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QTableView;
class QWidget;

// What a user does, sent to the widgets as the window system's events
// would come: a left click on the middle of a column's header (the column
// whose header text starts so), a key typed into a widget.
bool clickHeader(QTableView& view, const QString& headerStart);
void typeKey(QWidget& widget, char key);
