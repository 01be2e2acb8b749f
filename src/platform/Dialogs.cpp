// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/Dialogs.h"

#include "platform/ErrorReport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>

namespace {

Dialogs::Presenter& presenterStorage()
{
    static Dialogs::Presenter presenter;
    return presenter;
}

QSet<QString>& warnedStorage()
{
    static QSet<QString> warned;
    return warned;
}

QMessageBox::Icon iconFor(DialogType type)
{
    return type == DialogType::Warning ? QMessageBox::Warning : QMessageBox::Critical;
}

bool isOrdinaryWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// A box opened while none of the program's windows is active still belongs
// to one of them; a window that stays on top would otherwise cover it.
QWidget* visibleTopLevel()
{
    QWidget* first = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !isOrdinaryWindow(*widget))
            continue;
        if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return widget;
        if (!first)
            first = widget;
    }
    return first;
}

// The box is transient for this window, so the window manager keeps it
// above the window (and the window's stay-on-top layer) and hands the focus
// back to it when the box goes.
QWidget* ownerWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return visibleTopLevel();
}

void centreOnScreen(QWidget& box, const QWidget* owner)
{
    box.adjustSize();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        box.move(area.center() - box.rect().center());
    }
}

void runModalBox(const DialogRecord& record)
{
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    QWidget* owner = ownerWindow();
    // On the heap: should the owner go while the box is open, it takes the
    // box with it.
    const QPointer<QMessageBox> box = new QMessageBox(iconFor(record.type), record.caption,
                                                      record.text, QMessageBox::NoButton, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    centreOnScreen(*box, owner);
    box->show();
    box->activateWindow();
    box->exec();
    delete box.data();
    if (wasActive && wasActive->isVisible())
        wasActive->activateWindow();
}

}  // namespace

namespace Dialogs {

QString captionFor(DialogType type)
{
    switch (type) {
    case DialogType::Error: return QStringLiteral("Error");
    case DialogType::Warning: return QStringLiteral("Warning");
    case DialogType::Report: return ErrorReport::applicationTitle();
    }
    return {};
}

void messageDlg(const QString& text, DialogType type)
{
    const DialogRecord record{type, captionFor(type), text};
    if (presenterStorage())
        presenterStorage()(record);
    else
        runModalBox(record);
}

void warnOnce(const QString& text)
{
    if (warnedStorage().contains(text))
        return;
    warnedStorage().insert(text);
    messageDlg(text, DialogType::Warning);
}

void setPresenter(Presenter presenter)
{
    presenterStorage() = std::move(presenter);
    warnedStorage().clear();
}

}  // namespace Dialogs
