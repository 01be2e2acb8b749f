// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QAction;
class QTableView;

// The selected rows of the view, top to bottom, a line each with its
// cells' text separated by tabs ("key\tvalue").
QString selectedRowsText(const QTableView& view);

// Lets the view's rows be selected together and copied to the clipboard
// as selectedRowsText: Ctrl+C and the context menu's Copy. Returns that
// action.
QAction* offerRowCopy(QTableView* view);
