// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/RowCopy.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

// Makes tab-separated text of a table's selected rows and puts it on the clipboard through a Copy
// action. The text is built afresh from the selection each time the action is triggered.
QString selectedRowsText(const QTableView& view)
{
    QModelIndexList rows = view.selectionModel()->selectedRows();
    // The selection model promises no order for its rows.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const QAbstractItemModel& model = *view.model();
    QStringList lines;
    for (const QModelIndex& row : rows) {
        QStringList cells;
        // The model is asked, not the view, so hidden columns are copied too.
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row.row(), column).data().toString();
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

QAction* offerRowCopy(QTableView* view)
{
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* copy = new QAction(QObject::tr("Copy"), view);
    copy->setShortcut(QKeySequence::Copy);
    // The key works only while the view itself has the focus, leaving Ctrl+C to the window's other
    // widgets.
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, view, [view] {
        const QString text = selectedRowsText(*view);
        // With nothing selected the clipboard keeps what it had.
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    });
    view->addAction(copy);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    return copy;
}
