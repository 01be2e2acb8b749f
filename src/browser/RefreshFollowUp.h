// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/QwCharset.h"
#include "serverlist/FriendMatcher.h"
#include "serverlist/FriendWatch.h"
#include "serverlist/ServerSource.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

class DesktopNotifier;
class FriendList;
class History;

// What the browser does around a refresh: friends.txt read again as it
// begins; when it ends, a desktop notice for each friend newly seen on a
// server (or, without a notification service, a line in the status line),
// and the refresh's rows and sightings handed to the history. Each batch
// of rows goes, as it comes, to a thread of
// this object's own, where the friends are looked for among the players
// (tens of thousands of servers would hold the window for a quarter of a
// second) and the rows handed on to the history; the notices come back.
class RefreshFollowUp : public QObject {
    Q_OBJECT

public:
    using Reading = std::function<TextReading()>;

    // All of them outlive this; reading gives the window's text reading.
    RefreshFollowUp(ServerSource& source, FriendList& friends, History& history, Reading reading,
                    QObject* parent = nullptr);
    ~RefreshFollowUp() override;

    // A refresh begins: its rows are gathered until it finishes.
    void refreshStarted();

    // For the status line: friends not shown on the desktop, and what
    // could not be used (friends.txt, the notification service, history).
    QStringList statusParts() const;

    static constexpr qsizetype kFriendsNamed = 3;

signals:
    // The Join of a notice was pressed.
    void joinRequested(const QString& address);
    void statusChanged();

private:
    void gather(const std::vector<ServerRow>& rows);
    void keep(std::vector<ServerRow> rows);
    void refreshEnded();
    void watch(TextReading reading);
    void notify(const std::vector<FriendNotice>& notices, int heldBack);
    DesktopNotifier& notifier();
    QString unshownText() const;

    FriendList& friends_;
    History& history_;
    Reading reading_;
    QThread thread_;
    QObject* worker_;  // lives on thread_
    // Used on thread_ only: the watch, the friends of the refresh running
    // and what is kept of its rows.
    FriendWatch watch_;
    FriendMatcher watched_;
    std::vector<ServerRow> rows_;
    std::unique_ptr<DesktopNotifier> notifier_;  // on the session bus from the first notice
    bool gathering_ = false;
    bool withPlayers_ = false;           // the refresh's friends list has names
    std::vector<FriendNotice> unshown_;  // since the refresh began: a few, as a refresh gives
    int heldBack_ = 0;                   // friends newly seen past the notices a refresh gives
    QString noService_;  // why notices are not shown, said at the refresh it became known
    QString friendsProblem_;
    QString historyProblem_;
};
