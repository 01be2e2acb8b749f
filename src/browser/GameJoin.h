// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/BrowserSettings.h"
#include "serverlist/ClientLauncher.h"
#include "serverlist/JoinPlan.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QWidget;
class SlotWaiter;
struct ServerRow;
struct SlotStatus;

// What Join and Observe do for the browser: the server's password asked
// (or the remembered one taken), a full server's choice of watching or
// waiting for a free slot, the client started through the launcher, and
// every outcome reported in the status line's join part (with a dialog when
// the game did not start).
class GameJoin : public QObject {
    Q_OBJECT

public:
    // The window gives its settings and is the dialogs' parent; it
    // outlives this, and so do the settings.
    GameJoin(BrowserSettings& settings, QWidget* window);
    ~GameJoin() override;

    // For the status line: the last outcome, and Cancel while waiting.
    QWidget* statusPart() const { return statusPart_; }
    QString message() const;
    bool isWaiting() const { return !waiter_.isNull(); }

    // serverName: the row's name as the window shows it.
    void join(const ServerRow& row, const QString& serverName, JoinMode mode,
              const PlayerProfile& profile);
    void cancelWait();

    // Whether a password to play or to watch is kept for the server.
    bool remembersPassword(const QString& address) const;
    // Both kept passwords of the server go: the next Join or Observe asks.
    void forgetPasswords(const QString& address, const QString& serverName);

signals:
    // The client runs (it may still end early); for who must know its pid.
    void started(qint64 pid);
    // A password was kept or forgotten.
    void passwordsChanged();

private:
    // The password for the mode, or nothing when the user cancelled.
    std::optional<QString> passwordFor(const ServerRow& row, const QString& serverName,
                                       JoinMode mode);
    void waitForSlot(const QString& serverName, const PlayerProfile& profile,
                     const JoinRequest& request);
    // before: what the status line says ahead of "Started ezquake on NAME".
    void launch(const PlayerProfile& profile, const JoinRequest& request, const QString& serverName,
                const QString& before = {});
    void report(const QString& text, bool alsoInADialog = false);
    void stopWaiter();

    BrowserSettings& settings_;
    QWidget* window_;
    ClientLauncher launcher_;
    QPointer<SlotWaiter> waiter_;
    QWidget* statusPart_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Where a remembered password lives in browser.ini: [passwords], keyed by
// the server's address (with " spectator" for the one to watch).
QString passwordKey(const QString& address, JoinMode mode);
