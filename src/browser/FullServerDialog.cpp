// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/FullServerDialog.h"

#include <QMessageBox>
#include <QPushButton>

// Asks in a modal box what to do about a full server and returns the button pressed as a
// FullServerChoice. Enter stands for waiting, and Escape for Cancel.
FullServerChoice askFullServer(const QString& serverName, const QString& count, QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, QObject::tr("Server is full"),
                    QObject::tr("Server is full (%1)").arg(count), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("FullServerDialog"));
    box.setInformativeText(serverName);
    QPushButton* observe = box.addButton(QObject::tr("&Observe"), QMessageBox::AcceptRole);
    observe->setObjectName(QStringLiteral("observeButton"));
    QPushButton* wait =
        box.addButton(QObject::tr("&Wait for a free slot"), QMessageBox::AcceptRole);
    wait->setObjectName(QStringLiteral("waitButton"));
    QPushButton* cancel = box.addButton(QObject::tr("&Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    box.setDefaultButton(wait);
    box.setEscapeButton(cancel);
    box.exec();
    // Observe and Wait share AcceptRole, so only the button pointers tell them apart. Whatever is
    // neither of the two ends as Cancel, so a dismissed box starts nothing.
    if (box.clickedButton() == observe)
        return FullServerChoice::Observe;
    if (box.clickedButton() == wait)
        return FullServerChoice::Wait;
    return FullServerChoice::Cancel;
}
