// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ColumnMenu.h"

#include <QHeaderView>
#include <QMenu>

namespace {

// Builds the header's menu afresh for each request, so its titles and check marks match the header
// at that moment. Toggling an item hides or shows its section at once, and the count of shown
// sections guards the last one.
int shownCount(const QHeaderView* header) { return header->count() - header->hiddenSectionCount(); }

}  // namespace

QMenu* columnMenu(QHeaderView* header, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("columnMenu"));
    const bool lastShown = shownCount(header) == 1;
    for (int section = 0; section < header->count(); ++section) {
        const QString title =
            header->model()->headerData(section, header->orientation()).toString();
        QAction* item = menu->addAction(title);
        item->setCheckable(true);
        // Set before the toggled signal is connected, so filling in the menu does not touch the
        // header.
        item->setChecked(!header->isSectionHidden(section));
        item->setEnabled(!(lastShown && item->isChecked()));
        QObject::connect(item, &QAction::toggled, header, [header, section](bool shown) {
            // Counted again, as sections may have been hidden since the menu was built.
            if (shown || shownCount(header) > 1)
                header->setSectionHidden(section, !shown);
        });
    }
    return menu;
}

void offerColumnChoice(QHeaderView* header)
{
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QWidget::customContextMenuRequested, header,
                     [header](const QPoint& at) {
                         QMenu* menu = columnMenu(header, header);
                         // The menu's parent is the header, so without this each request would
                         // leave another menu behind until the header goes.
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->popup(header->viewport()->mapToGlobal(at));
                     });
}
