// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/NotificationDesk.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>

namespace {

// Builds a private desktop session for notification tests: a virtual X display, a D-Bus session
// bus and dunst as the notification service, all kept in a temporary work directory. The
// constructor writes dunst's configuration, then starts the display and the bus; a failure is kept
// in problem_. dunst is started either by startDunst or by the bus on demand. What it shows can be
// read back in two ways, from a file its script appends to and from its history over the bus.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
// The limit for one wait, used for stopping programs and for dunstctl as well as for starting.
constexpr int kStartMs = 10000;

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The first line a program prints, as it starts.
QString firstLine(QProcess& process)
{
    // The line may come in pieces, so they are gathered until a line break. A program that ends or
    // stays silent for 10 seconds before that gives an empty text, which the callers take as a
    // failed start.
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(kStartMs))
        out += process.readAllStandardOutput();
    return QString::fromLocal8Bit(out.left(out.indexOf('\n'))).trimmed();
}

// Asks first and kills only after 10 seconds without an end. The last wait collects a killed
// process and returns at once for one already finished.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kStartMs))
        process.kill();
    process.waitForFinished(kStartMs);
}

QString dunstProgram() { return QStandardPaths::findExecutable(QStringLiteral("dunst")); }

}  // namespace

// The names joined by commas, ready for a skip message; empty when all four tools are found.
QString NotificationDesk::missingTools()
{
    QStringList missing;
    for (const char* tool : {"Xvfb", "dbus-daemon", "dunst", "dunstctl"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    }
    return missing.join(QStringLiteral(", "));
}

// Qt keeps connections by name for the whole process, so a random name such as desk-0012ab34 keeps
// several desks apart. The bus comes after the display because a dunst started by the bus inherits
// DISPLAY from it.
NotificationDesk::NotificationDesk(Services services, Markup markup)
    : connectionName_(QStringLiteral("desk-%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                    QLatin1Char('0')))
{
    writeDunstConfig(markup);
    if (startDisplay())
        startBus(services);
}

// Reverse order of need: stopDunst still asks the bus, so the connection and the daemon go after
// it, and the display that dunst draws on goes last.
NotificationDesk::~NotificationDesk()
{
    stopDunst();
    QDBusConnection::disconnectFromBus(connectionName_);
    stop(busDaemon_);
    stop(display_);
}

QDBusConnection NotificationDesk::bus() const { return QDBusConnection(connectionName_); }

// Complete only after display and bus have started, as it passes on their addresses.
// XDG_CONFIG_HOME points to the work directory, which keeps the user's own configuration out of
// the tests.
QProcessEnvironment NotificationDesk::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), displayName_);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work_.path());
    return environment;
}

bool NotificationDesk::startDisplay()
{
    // With -displayfd 1 the server picks a free display number itself and prints it to standard
    // output once it is ready. A printed 99 becomes ":99".
    display_.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    const QString number = firstLine(display_);
    if (number.isEmpty()) {
        problem_ = QStringLiteral("Xvfb did not start: ")
                   + QString::fromLocal8Bit(display_.readAllStandardError());
        return false;
    }
    displayName_ = u':' + number;
    return true;
}

void NotificationDesk::writeDunstConfig(Markup markup) const
{
    // dunst passes the notification to the script in environment variables; the script appends it
    // as "application|summary|body", which received() reads.
    const QByteArray record =
        "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$DUNST_APP_NAME\" \"$DUNST_SUMMARY\""
        " \"$DUNST_BODY\" >>'"
        + QFile::encodeName(path("received.txt")) + "'\n";
    writeFile(path("record.sh"), record);
    // dunst runs the script as a program, so it needs the execute permission.
    QFile::setPermissions(path("record.sh"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The [record] rule runs the script for notifications whose application name is Brannix. The
    // format decides the message text that historyShown() returns, "summary|body".
    const QByteArray config =
        "[global]\n    markup = " + QByteArray(markup == Markup::Full ? "full" : "no")
        + "\n    format = \"%s|%b\"\n    history_length = 20\n"
          "[record]\n    appname = Brannix\n    script = "
        + QFile::encodeName(path("record.sh")) + "\n";
    writeFile(path("dunstrc"), config);
}

bool NotificationDesk::startBus(Services services)
{
    QByteArray serviceDirectory;
    // The service file lets the bus start dunst at the first call to its name. Without it the name
    // stays free until startDunst().
    if (services == Services::Dunst) {
        QDir(work_.path()).mkdir(QStringLiteral("services"));
        writeFile(path("services/org.freedesktop.Notifications.service"),
                  "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec="
                      + QFile::encodeName(dunstProgram()) + " -config "
                      + QFile::encodeName(path("dunstrc")) + "\n");
        serviceDirectory =
            "  <servicedir>" + QFile::encodeName(path("services")) + "</servicedir>\n";
    }
    writeFile(path("bus.conf"),
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n  <type>session</type>\n  <listen>unix:dir="
                  + QFile::encodeName(work_.path()) + "</listen>\n" + serviceDirectory
                  + "  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
                    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                    "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
                    "  </policy>\n</busconfig>\n");
    // The bus address is still empty here, and environment() would hand that empty value to the
    // daemon and on to its children, so it is taken out. DISPLAY stays for dunst.
    QProcessEnvironment environment = this->environment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    busDaemon_.setProcessEnvironment(environment);
    // --nofork keeps the daemon a child that stop() can end. Its socket gets a generated name in
    // the work directory, so the address must be read from its output.
    busDaemon_.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--config-file=") + path("bus.conf")});
    busAddress_ = firstLine(busDaemon_);
    if (busAddress_.isEmpty()) {
        problem_ = QStringLiteral("dbus-daemon did not start: ")
                   + QString::fromLocal8Bit(busDaemon_.readAllStandardError());
        return false;
    }
    // Registers the connection under connectionName_, by which bus() finds it later.
    if (!QDBusConnection::connectToBus(busAddress_, connectionName_).isConnected()) {
        problem_ = QStringLiteral("cannot connect to the test's bus at ") + busAddress_;
        return false;
    }
    return true;
}

// Asks whether the name has an owner now, which does not start the service. Needs a connected bus.
bool NotificationDesk::serviceRunning() const
{
    return bus().interface()->isServiceRegistered(kService);
}

// A running process is not enough: true comes only when dunst owns the service name and can take
// notifications.
bool NotificationDesk::startDunst()
{
    dunst_.setProcessEnvironment(environment());
    dunst_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dunst_.start(dunstProgram(), {QStringLiteral("-config"), path("dunstrc")});
    return QTest::qWaitFor([this] { return serviceRunning(); }, kStartMs);
}

// Handles a dunst started here, one started by the bus, and none at all. Without a working bus
// there is nothing to ask, so it returns true before serviceRunning() is reached.
bool NotificationDesk::stopDunst()
{
    if (dunst_.state() != QProcess::NotRunning) {
        stop(dunst_);
    } else if (!problem_.isEmpty() || !bus().isConnected()) {
        return true;
    } else if (serviceRunning()) {
        // Started by the bus: a child of the test's own dbus-daemon.
        const uint pid = bus().interface()->servicePid(kService);
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    }
    // Waits until the name is free, so that a later start cannot mistake the old owner for the new
    // one.
    return QTest::qWaitFor([this] { return !serviceRunning(); }, kStartMs);
}

// Empty as long as the script has not run, since the script creates the file.
QStringList NotificationDesk::received() const
{
    QFile file(path("received.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString NotificationDesk::dunstctl(const QStringList& arguments) const
{
    QProcess control;
    control.setProcessEnvironment(environment());
    control.start(QStringLiteral("dunstctl"), arguments);
    control.waitForFinished(kStartMs);
    return QString::fromLocal8Bit(control.readAllStandardOutput()).trimmed();
}

// Reads the history through dunst's own D-Bus interface. An error reply gives an empty list, the
// same as an empty history.
QStringList NotificationDesk::historyShown() const
{
    const QDBusMessage reply = bus().call(QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.dunstproject.cmd0"), QStringLiteral("NotificationListHistory")));
    QStringList shown;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return shown;
    const QDBusArgument history = reply.arguments().constFirst().value<QDBusArgument>();
    // The reply is an array of maps; beginArray and endArray must enclose the reading, and each
    // step takes one whole map.
    history.beginArray();
    while (!history.atEnd()) {
        QVariantMap notification;
        history >> notification;
        shown << notification.value(QStringLiteral("message")).toString();
    }
    history.endArray();
    return shown;
}
