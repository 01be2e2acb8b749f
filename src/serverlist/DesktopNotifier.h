// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/FriendWatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <deque>

class QDBusPendingCallWatcher;

// Friends' notices as desktop notifications, through the notification
// service of the session bus (org.freedesktop.Notifications). Every call is
// asynchronous: nothing here waits for the bus or the service.
//
// The first notice asks whether the service is there (the name has an
// owner, or the bus can start it) and what it offers; a notice gets a
// "Join" button where it offers actions, and the button's press comes back
// as joinRequested. Where no service is there (or the bus is not),
// unavailable says why, once, and every notice not shown comes back as
// notShown, for the window's status line. A service that appears later is
// used from the next notice on.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifier(QObject* parent = nullptr);  // the session bus
    explicit DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    void notify(const FriendNotice& notice);

    // Nothing to wait for from notify: the service is known to be missing.
    bool missing() const { return state_ == State::Missing; }
    // Notices shown whose Join may still come: a closed one is forgotten.
    int openNotices() const { return int(open_.size()); }

    // Notices that wait for the service's first answer, notices whose
    // Join may still be pressed.
    static constexpr int kMaxWaiting = 32;
    static constexpr int kMaxOpen = 256;

signals:
    void shown(const FriendNotice& notice, uint id);
    void notShown(const FriendNotice& notice);
    void unavailable(const QString& why);
    void joinRequested(const QString& address);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    enum class State { Unknown, Asking, Ready, Missing };

    void ask();
    void askActivatable();
    void askCapabilities();
    void becomeReady(const QStringList& capabilities);
    void becomeMissing(const QString& why);
    void send(const FriendNotice& notice);
    void sent(QDBusPendingCallWatcher* call, const FriendNotice& notice);
    void track(uint id, const QString& address);
    void forgetService();
    template <typename Reply>
    void whenAnswered(const QDBusPendingCall& call, Reply reply);

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    State state_ = State::Unknown;
    bool actions_ = false;
    bool markup_ = false;
    std::deque<FriendNotice> waiting_;
    QHash<uint, QString> open_;  // notification id -> server address
    std::deque<uint> openOrder_;
};
