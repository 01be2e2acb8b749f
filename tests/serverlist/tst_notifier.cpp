// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Friends' notices on a real session bus with a real notification daemon
// (dunst on Xvfb, on a dbus-daemon of the test's own): shown as sent, Join
// pressed in dunst comes back with the server, server text never read as
// markup; with no service on the bus, or none that the bus can start, the
// window is notified of it and gets every notice back for its status line.
#include "serverlist/DesktopNotifier.h"
#include "serverlist/NotificationDesk.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An upper limit and not a delay: the waits return as soon as the signal or the value is there, so
// a generous number costs time just when a test fails.
constexpr int kWaitMs = 10000;
const QString kAddress = QStringLiteral("127.0.0.1:27500");

FriendNotice notice(const QString& summary, const QString& body, const QString& address = kAddress)
{
    FriendNotice made;
    made.playerName = "Ranger";
    made.address = address;
    made.summary = summary;
    made.body = body;
    return made;
}

FriendNotice rangerOnBravoFort()
{
    return notice(QStringLiteral("Ranger is playing"),
                  QStringLiteral("Bravo Fort \u00b7 dm4 \u00b7 3/16"));
}

// The spies have to exist before the first notify(), because a notifier without a service can emit
// its signals from inside that call. They keep counting for as long as they live, so a count
// covers the whole test so far.
struct Spies {
    explicit Spies(DesktopNotifier& notifier)
        : shown(&notifier, &DesktopNotifier::shown),
          notShown(&notifier, &DesktopNotifier::notShown),
          unavailable(&notifier, &DesktopNotifier::unavailable),
          join(&notifier, &DesktopNotifier::joinRequested)
    {
    }
    QSignalSpy shown;
    QSignalSpy notShown;
    QSignalSpy unavailable;
    QSignalSpy join;
};

// A notifier on the bus of a desk where dunst runs, once show() started it.
struct OnDunst {
    // The bus is given no service it could start by itself, so dunst runs from startDunst() until
    // stopDunst() and does not come back in between.
    explicit OnDunst(NotificationDesk::Markup markup = NotificationDesk::Markup::No)
        : desk(NotificationDesk::Services::None, markup)
    {
    }
    // Starts dunst and shows the notice.
    bool show(const FriendNotice& notice)
    {
        // dunst has to be on the bus before the notice goes out, or the notice would come back as
        // not shown.
        if (!desk.startDunst())
            return false;
        notifier.notify(notice);
        // wait() counts just what is emitted while it runs. This works because the daemon's answer
        // comes in through the event loop, after notify() has returned.
        return spies.shown.wait(kWaitMs);
    }

    // The order of these three members matters. They are initialised from top to bottom, the
    // notifier from the desk's bus and the spies from the notifier, and they are destroyed in
    // reverse, so none outlives what it uses.
    NotificationDesk desk;
    DesktopNotifier notifier{desk.bus()};
    Spies spies{notifier};
};

}  // namespace

// This is a macro because QSKIP and QVERIFY2 return from the function they stand in, which has to
// be the test itself. Missing tools skip the test, while a desk that failed to start with all
// tools there fails it. The do and while make it one statement that ends in a semicolon.
#define REQUIRE_DESK(desk)                                                                         \
    do {                                                                                           \
        if (!NotificationDesk::missingTools().isEmpty())                                           \
            QSKIP(                                                                                 \
                qPrintable(NotificationDesk::missingTools() + QStringLiteral(" not installed")));  \
        QVERIFY2((desk).problem().isEmpty(), qPrintable((desk).problem()));                        \
    } while (false)

class NotifierTest : public QObject {
    Q_OBJECT

private slots:
    void shownAndJoined();
    void closedNoticeIsForgotten();
    void serverTextIsNeverMarkup();
    void theBusStartsTheService();
    void noServiceGivesEveryNoticeBack();
    void aServiceThatComesBackIsUsed();
    void noBusAtAll();
    void anotherProgramCannotPressJoin();
};

void NotifierTest::shownAndJoined()
{
    OnDunst on;
    REQUIRE_DESK(on.desk);
    QVERIFY(on.show(rangerOnBravoFort()));
    // Polled, because the desk's record of what dunst received may lag behind the shown signal.
    QTRY_COMPARE_WITH_TIMEOUT(
        on.desk.received(),
        QStringList{u"Brannix|Ranger is playing|Bravo Fort \u00b7 dm4 \u00b7 3/16"_qs}, kWaitMs);
    QCOMPARE(on.desk.dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}), u"1"_qs);
    // dunstctl counts the displayed notices from 0 at the top, and the line above made sure that
    // there is just one.
    on.desk.dunstctl({QStringLiteral("action"), QStringLiteral("0")});
    QVERIFY(on.spies.join.wait(kWaitMs));
    QCOMPARE(on.spies.join.takeFirst().first().toString(), kAddress);
    QCOMPARE(on.spies.notShown.count(), 0);
    QCOMPARE(on.spies.unavailable.count(), 0);
}

void NotifierTest::closedNoticeIsForgotten()
{
    OnDunst on;
    REQUIRE_DESK(on.desk);
    QVERIFY(on.show(rangerOnBravoFort()));
    QCOMPARE(on.notifier.openNotices(), 1);
    on.desk.dunstctl({QStringLiteral("close")});
    // The close is reported back over the bus, so the count falls when the event loop has
    // delivered that report and not when dunstctl returns.
    QTRY_COMPARE_WITH_TIMEOUT(on.notifier.openNotices(), 0, kWaitMs);
}

void NotifierTest::serverTextIsNeverMarkup()
{
    // dunst is set to interpret markup here. With markup off, the tags would stay plain text
    // whatever the notifier sent, and the test would prove nothing.
    OnDunst on(NotificationDesk::Markup::Full);
    REQUIRE_DESK(on.desk);
    QVERIFY(on.show(notice(QStringLiteral("<i>R</i> is playing"),
                           QStringLiteral("<b>Bra\u0001vo</b> & Fort \u00b7 dm4 \u00b7 3/16"))));
    // Closing moves the notice into dunst's history, which is where historyShown() finds it.
    on.desk.dunstctl({QStringLiteral("close-all")});
    // dunst's markup for the text it draws: every character as written,
    // the control character replaced.
    QTRY_COMPARE_WITH_TIMEOUT(
        on.desk.historyShown(),
        QStringList{
            u"&lt;i&gt;R&lt;/i&gt; is playing|&lt;b&gt;Bra\ufffdvo&lt;/b&gt; &amp; Fort \u00b7 dm4 \u00b7 3/16"_qs},
        kWaitMs);
}

void NotifierTest::theBusStartsTheService()
{
    NotificationDesk desk(NotificationDesk::Services::Dunst);
    REQUIRE_DESK(desk);
    // Checked before anything is sent, so that the service found running later must have been
    // started by the notice.
    QVERIFY(!desk.serviceRunning());
    DesktopNotifier notifier(desk.bus());
    Spies spies(notifier);
    notifier.notify(rangerOnBravoFort());
    QVERIFY(spies.shown.wait(kWaitMs));
    QVERIFY(desk.serviceRunning());
    QTRY_COMPARE_WITH_TIMEOUT(desk.received().size(), 1, kWaitMs);
    desk.dunstctl({QStringLiteral("action"), QStringLiteral("0")});
    QVERIFY(spies.join.wait(kWaitMs));
}

void NotifierTest::noServiceGivesEveryNoticeBack()
{
    NotificationDesk desk;
    REQUIRE_DESK(desk);
    DesktopNotifier notifier(desk.bus());
    Spies spies(notifier);
    // Two notices go out before the event loop has run, so neither can know yet that the service
    // is missing. Both must come back, in the order sent, yet the missing service is reported
    // once.
    notifier.notify(rangerOnBravoFort());
    notifier.notify(notice(QStringLiteral("Sarge is playing"), QStringLiteral("Other"),
                           QStringLiteral("127.0.0.1:27501")));
    QTRY_COMPARE_WITH_TIMEOUT(spies.notShown.count(), 2, kWaitMs);
    // The signal carries the whole notice, so the window can show it without having kept a copy.
    QCOMPARE(spies.notShown.at(0).first().value<FriendNotice>().address, kAddress);
    QCOMPARE(spies.notShown.at(1).first().value<FriendNotice>().address, u"127.0.0.1:27501"_qs);
    QCOMPARE(spies.unavailable.count(), 1);
    QCOMPARE(spies.unavailable.first().first().toString(),
             u"no notification service is running or can be started"_qs);
    // From here on the notifier knows that there is no service, and the next notice comes back
    // from within notify(); hence the count after it is checked without a wait.
    QVERIFY(notifier.missing());
    notifier.notify(rangerOnBravoFort());
    QCOMPARE(spies.notShown.count(), 3);  // at once; the missing service reported once
    QCOMPARE(spies.unavailable.count(), 1);
    QCOMPARE(spies.shown.count(), 0);
    QVERIFY(!desk.serviceRunning());
}

void NotifierTest::aServiceThatComesBackIsUsed()
{
    OnDunst on;
    REQUIRE_DESK(on.desk);
    QVERIFY(on.show(rangerOnBravoFort()));
    QVERIFY(on.desk.stopDunst());
    on.notifier.notify(rangerOnBravoFort());
    QTRY_COMPARE_WITH_TIMEOUT(on.spies.notShown.count(), 1, kWaitMs);
    QCOMPARE(on.spies.unavailable.count(), 1);
    QVERIFY(on.desk.startDunst());
    // The notifier learns of the new service through the event loop. A notice sent before
    // missing() turns false would come straight back.
    QTRY_VERIFY_WITH_TIMEOUT(!on.notifier.missing(), kWaitMs);
    on.notifier.notify(rangerOnBravoFort());
    QVERIFY(on.spies.shown.wait(kWaitMs));
    // The first and the third notice. The second was handed back while dunst was down and is not
    // sent again later.
    QCOMPARE(on.spies.shown.count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(on.desk.received().size(), 2, kWaitMs);
}

void NotifierTest::noBusAtAll()
{
    const QString name = QStringLiteral("no-bus");
    // No socket exists at this path, so the result is a connection object that is not connected,
    // which is what the notifier has to cope with.
    QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name);
    QVERIFY(!none.isConnected());
    {
        DesktopNotifier notifier(none);
        Spies spies(notifier);
        notifier.notify(rangerOnBravoFort());
        // Nothing has run the event loop since notify(), so both signals must have been emitted
        // inside that call.
        QCOMPARE(spies.notShown.count(), 1);
        QCOMPARE(spies.unavailable.count(), 1);
        QVERIFY2(
            spies.unavailable.first().first().toString().startsWith(u"there is no session bus"),
            qPrintable(spies.unavailable.first().first().toString()));
    }
    // The inner block has ended the notifier by now, so it does not outlive the connection
    // registered under this name.
    QDBusConnection::disconnectFromBus(name);
}

void NotifierTest::anotherProgramCannotPressJoin()
{
    OnDunst on;
    REQUIRE_DESK(on.desk);
    QVERIFY(on.show(rangerOnBravoFort()));
    // The forged signal uses the real id of the open notice and the real name of the action. The
    // sender is all that sets it apart from a press in dunst, so that is what the notifier has to
    // check.
    const uint id = on.spies.shown.first().at(1).toUInt();
    const QString name = QStringLiteral("other-program");
    {
        QDBusConnection other = QDBusConnection::connectToBus(on.desk.address(), name);
        // Addressed to the notifier's own unique name, the signal is delivered there directly,
        // without depending on what it subscribed to.
        QDBusMessage spoof = QDBusMessage::createTargetedSignal(
            on.desk.bus().baseService(), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        spoof << id << QStringLiteral("join");
        QVERIFY(other.send(spoof));
        // Each bus call answered after the signal went: the bus routed it
        // before this answer, and it reached the notifier's connection
        // before the second one's.
        QVERIFY(other.interface()->isServiceRegistered(on.desk.bus().baseService()));
        QVERIFY(on.desk.bus().interface()->isServiceRegistered(other.baseService()));
    }
    QDBusConnection::disconnectFromBus(name);
    // Hands over whatever has already arrived. Without this, a count of 0 could just mean that the
    // signal was still waiting in the queue.
    QCoreApplication::processEvents();
    QCOMPARE(on.spies.join.count(), 0);
    // The forged press must not close the notice either. The real press that follows still works,
    // and it brings the count to 1 and not to 2.
    QCOMPARE(on.notifier.openNotices(), 1);
    on.desk.dunstctl({QStringLiteral("action"), QStringLiteral("0")});
    QVERIFY(on.spies.join.wait(kWaitMs));
    QCOMPARE(on.spies.join.count(), 1);
}

// QCoreApplication is enough here: D-Bus needs an event loop, but the test opens no window of its
// own.
QTEST_GUILESS_MAIN(NotifierTest)
#include "tst_notifier.moc"
