// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/PlayerDialog.h"

#include "browser/PlayerColours.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

// Edits a PlayerProfile in a form. The constructor fills the fields from the profile it is given,
// profile() reads them back, and accept() checks that reading before it lets the dialog close. A
// problem is shown as a message, and fieldOf picks the field that then gets the focus. The colour
// boxes keep the number as item data, with a square of the colour as icon, left transparent where
// playerColour has none.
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
    // "Not set" takes index 0, so a colour sits one further down: 4 is at index 5. A missing
    // colour, or one outside 0 to kLastColour, selects "Not set".
    box->setCurrentIndex(colour && *colour >= 0 && *colour <= kLastColour ? *colour + 1 : 0);
    return box;
}

std::optional<int> chosenColour(const QComboBox* box)
{
    // "Not set" was added without data, so its variant is invalid. That keeps it apart from colour
    // 0, whose data is a valid 0.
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

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Name:"), nameEdit_);
    form->addRow(tr("&Team:"), teamEdit_);
    form->addRow(tr("&Shirt colour:"), topColour_);
    form->addRow(tr("&Pants colour:"), bottomColour_);
    form->addRow(tr("Client &command:"), commandEdit_);
    // The row's widget is only a container for the field and the button, so the label is made by
    // hand and its shortcut pointed at the field itself. createFolderRow makes folderEdit_, so
    // setBuddy has to come after it.
    auto* folderLabel = new QLabel(tr("Client &folder:"), this);
    form->addRow(folderLabel, createFolderRow(profile.folder));
    folderLabel->setBuddy(folderEdit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PlayerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PlayerDialog::reject);
}

// The folder's field with Browse... beside it.
QWidget* PlayerDialog::createFolderRow(const QString& folder)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    folderEdit_ = lineEdit(folder, QStringLiteral("folderEdit"), row);
    folderEdit_->setPlaceholderText(tr("the data folder"));
    auto* browse = new QPushButton(tr("&Browse..."), row);
    browse->setObjectName(QStringLiteral("browseFolderButton"));
    // "Browse..." alone would not tell a screen reader's user what is being looked for.
    browse->setAccessibleName(tr("Browse for the client folder"));
    // Push buttons in a dialog are auto-default, and Enter could otherwise open the folder chooser
    // instead of pressing OK.
    browse->setAutoDefault(false);
    layout->addWidget(folderEdit_, 1);
    layout->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, &PlayerDialog::browseForFolder);
    return row;
}

// Opens where the field points, when that is a folder, else the data folder.
void PlayerDialog::browseForFolder()
{
    const QString typed = folderEdit_->text().trimmed();
    const QString start =
        !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::currentPath();
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Client Folder"), start);
    // A cancelled chooser returns an empty string, and the field then keeps its text.
    if (!chosen.isEmpty())
        folderEdit_->setText(QDir::toNativeSeparators(chosen));
}

// Name and team are returned just as typed, outer spaces included, while the command and the
// folder are trimmed. accept() checks this same reading.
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
    const PlayerProfile chosen = profile();
    std::optional<JoinProblem> problem = checkProfile(chosen);
    // The folder is looked at only when the profile itself passes, so one problem is reported at a
    // time.
    if (!problem)
        problem = folderProblem(chosen.folder);
    if (!problem) {
        QDialog::accept();
        return;
    }
    Dialogs::messageDlg(problem->text, DialogType::Error);
    fieldOf(problem->field)->setFocus();
}

QWidget* PlayerDialog::fieldOf(JoinField field) const
{
    switch (field) {
    case JoinField::Name: return nameEdit_;
    case JoinField::Team: return teamEdit_;
    case JoinField::TopColour: return topColour_;
    case JoinField::BottomColour: return bottomColour_;
    case JoinField::Folder: return folderEdit_;
    // Command problems and any field not listed land here, so the caller always has a widget to
    // focus.
    default: return commandEdit_;
    }
}
