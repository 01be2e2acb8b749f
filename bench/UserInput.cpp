// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "bench/UserInput.h"

#include "bench/TableWatch.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

namespace {

void mouse(QWidget& widget, QEvent::Type type, const QPointF& at)
{
    // The buttons argument holds the state after the event: the left button is down after a press
    // and up again after its release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

bool clickHeader(QTableView& view, const QString& headerStart)
{
    const int column = columnByHeader(*view.model(), headerStart);
    if (column < 0)
        return false;
    // The header takes the model's column number and returns where that column now stands,
    // scrolled or moved, in viewport coordinates.
    QHeaderView* header = view.horizontalHeader();
    const QPointF middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                         header->height() / 2);
    // The events go to the viewport, the widget that receives a header's mouse input. A click
    // needs both, in this order.
    mouse(*header->viewport(), QEvent::MouseButtonPress, middle);
    mouse(*header->viewport(), QEvent::MouseButtonRelease, middle);
    return true;
}

void typeKey(QWidget& widget, char key)
{
    // Holds for 'a' to 'z' only: 'd' is 3 past 'a' and gives Key_D. The text stays lower case, as
    // without Shift.
    const int code = Qt::Key_A + (key - 'a');
    const QString text(QChar::fromLatin1(key));
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}
