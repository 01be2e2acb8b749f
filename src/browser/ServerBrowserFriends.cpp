// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The friends as the browser shows them: marked among the players, the
// Friends dialog, Add to Friends, and the selected server's players over
// time.
#include "browser/ServerBrowser.h"

#include "browser/FriendsDialog.h"
#include "browser/PlayerHistoryPane.h"
#include "browser/TraitFilterRow.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>

#include <algorithm>

QString ServerBrowser::friendsFile()
{
    if (qEnvironmentVariableIsSet(kFriendsVariable))
        return qEnvironmentVariable(kFriendsVariable);
    return QDir::current().filePath(QLatin1String(kFriendsFile));
}

QString ServerBrowser::historyFile()
{
    return QDir::current().filePath(QLatin1String(kHistoryFile));
}

// The mod, mode and password filters, then the friends' box and button.
QWidget* ServerBrowser::createFriendsRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    traitFilters_->setParent(row);
    friendsOnly_ = new QCheckBox(tr("Friend&s"), row);
    friendsOnly_->setToolTip(tr("Show only the servers your friends play on"));
    watchFriends_ = new QCheckBox(tr("Watc&h for friends"), row);
    watchFriends_->setToolTip(
        tr("Refresh every few minutes and tell when a friend starts playing"));
    friendsButton_ = new QPushButton(tr("Frie&nds..."), row);
    friendsButton_->setToolTip(tr("Edit your friends and see where they were last seen"));
    layout->addWidget(traitFilters_, 1);
    layout->addWidget(friendsOnly_);
    layout->addWidget(watchFriends_);
    layout->addWidget(friendsButton_);
    connect(friendsOnly_, &QCheckBox::toggled, &filter_, &ServerFilter::setFriendsOnly);
    connect(watchFriends_, &QCheckBox::toggled, &watchTimer_, &WatchTimer::setWatching);
    connect(friendsButton_, &QPushButton::clicked, this, &ServerBrowser::editFriends);
    return row;
}

void ServerBrowser::createFriendControls()
{
    playerView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    playerView_->addAction(addFriendAction_);
    connect(&players_, &QAbstractItemModel::modelReset, this, &ServerBrowser::updatePlayerActions);
    connect(playerView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ServerBrowser::updatePlayerActions);
    updatePlayerActions();
    useFriends(friends_.load());
}

// The server's settings with its players over time below them: the
// players' table keeps the pane's whole height.
QWidget* ServerBrowser::createSettingsPane()
{
    auto* pane = new QSplitter(Qt::Vertical, this);
    pane->setObjectName(QStringLiteral("settingsPane"));
    pane->addWidget(settingsView_);
    playerHistory_ = new PlayerHistoryPane(history_, pane);
    pane->addWidget(playerHistory_);
    pane->setChildrenCollapsible(false);
    return pane;
}

// Every row's friends matched again; the players shown follow the row.
// The note (the file's problem, what Add to Friends did) goes in the
// status line.
void ServerBrowser::useFriends(const QString& note)
{
    friendsNote_ = note;
    model_.setFriends(friends_.matcher());
    updateStatus();
}

void ServerBrowser::updatePlayerActions()
{
    addFriendAction_->setEnabled(players_.player(playerView_->currentIndex().row()) != nullptr);
}

void ServerBrowser::editFriends()
{
    FriendsDialog dialog(friendsFile(), WatchTimer::minutes(settings_), model_.textReading(), this);
    connect(&history_, &History::lastSightingsRead, &dialog,
            [&dialog](const std::vector<LastSighting>& sightings) {
                dialog.showSightings(sightings, QDateTime::currentDateTimeUtc());
            });
    history_.askLastSightings();
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.watchMinutes() != WatchTimer::minutes(settings_)) {
        settings_.setValue(QLatin1String(WatchTimer::kMinutesKey), dialog.watchMinutes());
        watchTimer_.intervalChanged();
    }
    useFriends(friends_.load());
}

void ServerBrowser::addSelectedPlayerToFriends()
{
    const PlayerInfo* player = players_.player(playerView_->currentIndex().row());
    if (!player)
        return;
    const QString name = model_.readText(player->name);
    const FriendList::AddResult added = friends_.add(player->name);
    // Either way the list was read again: the marks follow what it holds.
    switch (added.outcome) {
    case FriendList::Added::Added: useFriends(tr("%1 added to your friends").arg(name)); return;
    case FriendList::Added::AlreadyFriend:
        useFriends(tr("%1 is already one of your friends").arg(name));
        return;
    case FriendList::Added::Unwritable:
        Dialogs::messageDlg(
            tr("%1 cannot be written as a line of %2").arg(name, QLatin1String(kFriendsFile)),
            DialogType::Error);
        return;
    case FriendList::Added::Refused: Dialogs::messageDlg(added.problem, DialogType::Error); return;
    }
}
