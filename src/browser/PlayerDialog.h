// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/PlayerProfile.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

// The player as the game will show them (name, team, shirt and pants
// colours from the game's palette) and how the client is started (its
// command and the folder it runs in). A profile the game would misread is
// refused when saved, with the reason, and the dialog stays open.
class PlayerDialog : public QDialog {
    Q_OBJECT

public:
    explicit PlayerDialog(const PlayerProfile& profile, QWidget* parent = nullptr);

    PlayerProfile profile() const;
    void accept() override;

private:
    QWidget* createFolderRow(const QString& folder);
    void browseForFolder();
    // Where the user mends that problem.
    QWidget* fieldOf(JoinField field) const;

    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* teamEdit_ = nullptr;
    QComboBox* topColour_ = nullptr;
    QComboBox* bottomColour_ = nullptr;
    QLineEdit* commandEdit_ = nullptr;
    QLineEdit* folderEdit_ = nullptr;
};
