// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TForm.h"

#include "platform/Accessible.h"

#include "platform/ErrorReport.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Provides the fixed-size top-level window, with its flags chosen by border style. Showing it
// centres it on the primary screen the first time, and its close and key events are routed to the
// OnClose and OnKeyPress handlers.
Qt::WindowFlags flagsFor(BorderStyle border)
{
    if (border == BorderStyle::ToolWindow)
        return Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
               | Qt::WindowCloseButtonHint;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace

TForm::TForm(const QString& name, const QString& caption, int clientWidth, int clientHeight,
             BorderStyle border)
    : QWidget(nullptr, flagsFor(border))
{
    Accessible::install();
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(clientWidth, clientHeight);
}

void TForm::Show()
{
    show();
    raise();
    activateWindow();
}

void TForm::showEvent(QShowEvent* event)
{
    // Once placed_ is set, later shows leave the window where the user moved it.
    if (!placed_) {
        centreOnScreen();
        placed_ = true;
    }
    QWidget::showEvent(event);
}

void TForm::centreOnScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // rect() starts at 0,0, so its centre is the offset from the corner: in an area spanning 0
        // to 1919 a 400 wide form goes to 959 - 199 = 760.
        move(area.center() - rect().center());
    }
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The guard reports a handler's error and returns, so the close is still accepted.
    if (OnClose)
        ErrorReport::guard(OnClose);
    event->accept();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // A key the handler has seen ends here whether passed or swallowed; only the others get Qt's
    // default handling.
    if (runKeyPress(OnKeyPress, *event) == KeyVerdict::NoHandler)
        QWidget::keyPressEvent(event);
}
