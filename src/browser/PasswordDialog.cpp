// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/PasswordDialog.h"

#include "platform/Dialogs.h"
#include "serverlist/PlayerProfile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

// Asks for a server's password, to play or to watch, and whether to remember it. OK leads to the
// overridden accept(), which closes the dialog only when consoleValueProblem() finds nothing
// wrong. Nothing is stored here: the caller reads password() and remember() once exec() has
// returned Accepted.
PasswordDialog::PasswordDialog(const QString& serverName, bool spectator, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(tr("Password"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(spectator ? tr("%1 asks a password to watch.").arg(serverName)
                                      : tr("%1 asks a password to play.").arg(serverName),
                            this));
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    form->addRow(tr("&Password:"), passwordEdit_);
    remember_ = new QCheckBox(tr("&Remember for this server"), this);
    remember_->setObjectName(QStringLiteral("rememberPassword"));
    form->addRow(remember_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PasswordDialog::reject);
}

QString PasswordDialog::password() const { return passwordEdit_->text(); }

bool PasswordDialog::remember() const { return remember_->isChecked(); }

void PasswordDialog::accept()
{
    // A refused password leaves the dialog open with the text as typed and the focus back in its
    // field, ready to be corrected.
    if (const auto problem = consoleValueProblem(JoinField::Password, password())) {
        Dialogs::messageDlg(problem->text, DialogType::Error);
        passwordEdit_->setFocus();
        return;
    }
    // Reached only after the check, so a caller that sees Accepted gets a password that passed it.
    QDialog::accept();
}
