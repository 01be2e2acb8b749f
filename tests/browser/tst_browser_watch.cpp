// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// "Watch for friends" over a source of the test's own: how often it
// refreshes, that it never ends the user's refresh, that it is kept in
// browser.ini and runs with the window never shown; and the friends file a
// run names for itself. The test has no session bus: every notice comes
// back to the status line.
#include "browser/BrowserFixture.h"
#include "browser/WatchTimer.h"
#include "serverlist/Rows.h"

#include <QCheckBox>
#include <QSettings>
#include <QtTest>

namespace {

QCheckBox* watchBox(const ServerBrowser& browser)
{
    return browser.findChild<QCheckBox*>(QStringLiteral("watchFriends"));
}

const QString kBravo = QStringLiteral("127.0.0.1:27500");

std::vector<ServerRow> bravoWith(const QByteArray& name)
{
    return {answeredRow(kBravo, "Bravo Fort", "dm4", 1, 16, 20, {player(name)})};
}

}  // namespace

class BrowserWatchTest : public QObject {
    Q_OBJECT
private slots:
    void interval_data();
    void interval();
    void tickWhileRefreshingIsSkipped();
    void keptAndRunningHidden();
    void friendsFileOfTheRun();
    void manyFriendsAtOnce();
};

void BrowserWatchTest::interval_data()
{
    QTest::addColumn<QByteArray>("seconds");  // BRANNIX_WATCH_SECONDS; null: unset
    QTest::addColumn<QVariant>("minutes");    // friends/watchMinutes; invalid: unset
    QTest::addColumn<int>("expectedMs");
    QTest::newRow("nothing set") << QByteArray() << QVariant() << 5 * 60000;
    QTest::newRow("minutes") << QByteArray() << QVariant(12) << 12 * 60000;
    QTest::newRow("too few minutes") << QByteArray() << QVariant(0) << 60000;
    QTest::newRow("too many minutes") << QByteArray() << QVariant(61) << 60 * 60000;
    QTest::newRow("minutes no number") << QByteArray() << QVariant(u"soon"_qs) << 5 * 60000;
    QTest::newRow("seconds") << QByteArray("2") << QVariant(12) << 2000;
    QTest::newRow("seconds at the bound") << QByteArray("3600") << QVariant() << 3600000;
    QTest::newRow("seconds over the bound") << QByteArray("3601") << QVariant(12) << 12 * 60000;
    QTest::newRow("no seconds") << QByteArray("0") << QVariant() << 5 * 60000;
    QTest::newRow("negative") << QByteArray("-5") << QVariant() << 5 * 60000;
    QTest::newRow("not a number") << QByteArray("1s") << QVariant() << 5 * 60000;
}

void BrowserWatchTest::interval()
{
    QFETCH(QByteArray, seconds);
    QFETCH(QVariant, minutes);
    QFETCH(int, expectedMs);
    const EnvironmentScope variable(WatchTimer::kSecondsVariable, seconds);
    ConfigHome config;
    BrowserSettings settings(config.path() + u"/browser.ini"_qs);
    if (minutes.isValid())
        settings.setValue(QLatin1String(WatchTimer::kMinutesKey), minutes);
    WatchTimer timer(settings);
    QCOMPARE(timer.intervalMs(), expectedMs);
}

// The user's refresh runs past several ticks: none starts another (which
// would end it); the first tick after it ends refreshes.
void BrowserWatchTest::tickWhileRefreshingIsSkipped()
{
    const EnvironmentScope variable(WatchTimer::kSecondsVariable, "1");
    BrowserFixture f;
    watchBox(*f.browser)->setChecked(true);
    f.browser->refresh();
    QTest::qWait(2500);
    QCOMPARE(f.source.refreshes.size(), std::size_t(1));
    QVERIFY(f.parts().stopButton->isEnabled());
    f.source.answer(bravoWith("Sarge"));
    emit f.source.finished();
    QTRY_COMPARE_WITH_TIMEOUT(f.source.refreshes.size(), std::size_t(2), 5000);
    watchBox(*f.browser)->setChecked(false);
    emit f.source.finished();
    QTest::qWait(2500);
    QCOMPARE(f.source.refreshes.size(), std::size_t(2));
}

// Checked in one run, the next run watches from its start, its window
// never shown; its rows are there when it opens.
void BrowserWatchTest::keptAndRunningHidden()
{
    const EnvironmentScope variable(WatchTimer::kSecondsVariable, "1");
    BrowserFixture f;
    watchBox(*f.browser)->setChecked(true);
    f.browser.reset();
    QCOMPARE(QSettings(ServerBrowser::settingsFile(), QSettings::IniFormat)
                 .value(QLatin1String(WatchTimer::kWatchKey))
                 .toBool(),
             true);
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);
    QVERIFY(watchBox(*f.browser)->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(f.source.refreshes.size(), std::size_t(1), 5000);
    QVERIFY(!f.browser->isVisible());
    f.source.answer(bravoWith("Sarge"));
    emit f.source.finished();
    f.showActive();
    QCOMPARE(f.browser->filter()->rowCount(), 1);
    QCOMPARE(f.browser->filter()->index(0, ServerListModel::Address).data().toString(), kBravo);
}

// BRANNIX_FRIENDS names the run's friends instead of the data folder's
// friends.txt; with no notification service the friend is named in the
// status line, and no dialog opens.
void BrowserWatchTest::friendsFileOfTheRun()
{
    BrowserFixture f;
    f.write(u"friends.txt"_qs, "Sarge\n");
    f.write(u"run-friends.txt"_qs, "# this run's\nranger\n");
    const EnvironmentScope variable(kFriendsVariable, "run-friends.txt");
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);
    QCOMPARE(ServerBrowser::friendsFile(), u"run-friends.txt"_qs);
    for (const QByteArray& name : {QByteArray("Sarge"), QByteArray("Ranger")}) {
        f.browser->refresh();
        f.source.answer(bravoWith(name));
        emit f.source.finished();
    }
    QTRY_VERIFY(f.parts().statusLine->text().contains(u"Ranger is playing on Bravo Fort"_qs));
    QVERIFY(!f.parts().statusLine->text().contains(u"Sarge"_qs));
    QVERIFY(f.parts().statusLine->text().contains(u"no desktop notifications: "_qs));
    QVERIFY(f.dialogTexts().isEmpty());
}

// A "*part*" that matches a whole server: ten notices, the rest counted.
void BrowserWatchTest::manyFriendsAtOnce()
{
    BrowserFixture f;
    f.write(u"friends.txt"_qs, "*clan*\n");
    std::vector<PlayerInfo> players;
    for (int n = 0; n < 14; ++n)
        players.push_back(player("clan member " + QByteArray::number(n)));
    f.browser->refresh();
    f.source.answer({answeredRow(kBravo, "Bravo Fort", "dm4", 14, 16, 20, players)});
    emit f.source.finished();
    const auto status = [&f] { return f.parts().statusLine->text(); };
    QTRY_VERIFY2(status().contains(u"not told of 4 more friends (at most 10 notices a refresh)"_qs),
                 qPrintable(status()));
    QTRY_VERIFY2(status().contains(u"10 friends playing: clan member 0 on Bravo Fort, "_qs),
                 qPrintable(status()));
    QVERIFY2(status().contains(u", and 7 more"_qs), qPrintable(status()));
}

QTEST_MAIN(BrowserWatchTest)
#include "tst_browser_watch.moc"
