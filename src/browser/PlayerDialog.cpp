// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/PlayerDialog.h"

#include "browser/PlayerColours.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>

namespace {

QIcon swatch(int colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(playerColour(colour).value_or(Qt::transparent));
    return QIcon(pixmap);
}

// "Not set" first, then the game's colours 0-13 as swatches.
QComboBox* colourChoice(std::optional<int> colour, const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItem(QObject::tr("Not set"));
    for (int c = 0; c <= kLastColour; ++c)
        box->addItem(swatch(c), QString::number(c), c);
    box->setCurrentIndex(colour && *colour >= 0 && *colour <= kLastColour ? *colour + 1 : 0);
    return box;
}

std::optional<int> chosenColour(const QComboBox* box)
{
    const QVariant colour = box->currentData();
    return colour.isValid() ? std::optional<int>(colour.toInt()) : std::nullopt;
}

QLineEdit* lineEdit(const QString& text, const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

PlayerDialog::PlayerDialog(const PlayerProfile& profile, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PlayerDialog"));
    setWindowTitle(tr("Player"));
    nameEdit_ = lineEdit(profile.name, QStringLiteral("nameEdit"), this);
    teamEdit_ = lineEdit(profile.team, QStringLiteral("teamEdit"), this);
    topColour_ = colourChoice(profile.topColour, QStringLiteral("topColour"), this);
    bottomColour_ = colourChoice(profile.bottomColour, QStringLiteral("bottomColour"), this);
    commandEdit_ = lineEdit(profile.command, QStringLiteral("commandEdit"), this);
    commandEdit_->setPlaceholderText(tr("ezquake"));
    folderEdit_ = lineEdit(profile.folder, QStringLiteral("folderEdit"), this);
    folderEdit_->setPlaceholderText(tr("the data folder"));

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Name:"), nameEdit_);
    form->addRow(tr("&Team:"), teamEdit_);
    form->addRow(tr("&Shirt colour:"), topColour_);
    form->addRow(tr("&Pants colour:"), bottomColour_);
    form->addRow(tr("Client &command:"), commandEdit_);
    form->addRow(tr("Client &folder:"), folderEdit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PlayerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PlayerDialog::reject);
}

PlayerProfile PlayerDialog::profile() const
{
    PlayerProfile profile;
    profile.name = nameEdit_->text();
    profile.team = teamEdit_->text();
    profile.topColour = chosenColour(topColour_);
    profile.bottomColour = chosenColour(bottomColour_);
    profile.command = commandEdit_->text().trimmed();
    profile.folder = folderEdit_->text().trimmed();
    return profile;
}

void PlayerDialog::accept()
{
    const std::optional<JoinProblem> problem = checkProfile(profile());
    if (!problem) {
        QDialog::accept();
        return;
    }
    Dialogs::messageDlg(problem->text, DialogType::Error);
    QLineEdit* const field = problem->field == JoinField::Name   ? nameEdit_
                             : problem->field == JoinField::Team ? teamEdit_
                                                                 : commandEdit_;
    field->setFocus();
}
