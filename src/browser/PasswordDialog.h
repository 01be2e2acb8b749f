// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Asks for a server's password to play or to watch, and whether to keep
// it for that server. A password the game's console would misread is
// refused with the reason, and the dialog stays open.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    PasswordDialog(const QString& serverName, bool spectator, QWidget* parent = nullptr);

    QString password() const;
    bool remember() const;
    void accept() override;

private:
    QLineEdit* passwordEdit_ = nullptr;
    QCheckBox* remember_ = nullptr;
};
