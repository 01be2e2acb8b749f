// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A desktop of the test's own for notifications: Xvfb, a session bus
// (dbus-daemon with a configuration of its own, so nothing of the
// machine's services can be started on it) and Debian's notification
// daemon dunst, started by the test or by the bus. dunst runs a script
// for every notification it receives, which records what it was given.
class NotificationDesk {
public:
    enum class Services {
        None,   // the bus can start no service
        Dunst,  // the bus starts dunst when its name is asked
    };
    enum class Markup { No, Full };  // dunst's own setting

    // The programs it needs that are not installed, comma separated.
    static QString missingTools();

    explicit NotificationDesk(Services services = Services::None, Markup markup = Markup::No);
    ~NotificationDesk();
    NotificationDesk(const NotificationDesk&) = delete;
    NotificationDesk& operator=(const NotificationDesk&) = delete;

    // Empty when everything started; else what did not.
    QString problem() const { return problem_; }
    QDBusConnection bus() const;
    QString address() const { return busAddress_; }

    bool startDunst();  // waits until it serves the name
    bool stopDunst();   // the one the test started, or one the bus started
    bool serviceRunning() const;

    // "appname|summary|body" of each notification dunst received.
    QStringList received() const;
    // dunstctl with the arguments, on this desktop; its standard output.
    QString dunstctl(const QStringList& arguments) const;
    // The text dunst shows for each notification of its history (closed
    // ones), as it would draw it.
    QStringList historyShown() const;

private:
    bool startDisplay();
    bool startBus(Services services);
    void writeDunstConfig(Markup markup) const;
    QProcessEnvironment environment() const;
    QString path(const char* name) const { return work_.filePath(QLatin1String(name)); }

    QTemporaryDir work_;
    QProcess display_;
    QProcess busDaemon_;
    QProcess dunst_;
    QString displayName_;
    QString busAddress_;
    QString connectionName_;
    QString problem_;
};
