// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The Server Browser over the real engine, a real QuakeWorld server and the
// local master: a server the master lists and the address list names by
// another spelling is one row, the user's, counted once.

#include "browser/BrowserParts.h"
#include "listeditor/TForm2.h"
#include "platform/TEdit.h"
#include "qwmaster/MasterFixture.h"
#include "serverlist/EngineSource.h"
#include "support/Form1Fixture.h"
#include "support/ServerFixture.h"

#include <QFont>
#include <QtTest>

#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kPlayers = 3;

// The master lists the server once its heartbeat came.
bool masterLists(std::uint16_t master, std::uint16_t server)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const engine::MasterEntry& entry : mastertest::askList(master).entries)
            if (entry.port == server)
                return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

}  // namespace

class BrowserRowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oneRowForTwoSpellings_data();
    void oneRowForTwoSpellings();
};

void BrowserRowsTest::initTestCase()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(qPrintable(QStringLiteral("no QuakeWorld server to test against: %1")
                             .arg(QString::fromStdString(missing))));
}

// The address list checked before the refresh (its row made first, by the
// spelling) or after it (the master's row there first).
void BrowserRowsTest::oneRowForTwoSpellings_data()
{
    QTest::addColumn<bool>("listFirst");
    QTest::newRow("address list, then refresh") << true;
    QTest::newRow("refresh, then address list") << false;
}

void BrowserRowsTest::oneRowForTwoSpellings()
{
    QFETCH(bool, listFirst);
    mastertest::MasterProcess master({});
    QVERIFY2(master.port(), master.errors().constData());
    qwlocal::ServerOptions options;
    options.players = qwlocal::defaultPlayers(kPlayers, false);
    options.master = "127.0.0.1:" + std::to_string(master.port());
    std::string error;
    const auto server = startServer(options, error);
    QVERIFY2(server, error.c_str());
    const std::uint16_t port = server->port();
    QVERIFY(masterLists(master.port(), port));

    const QString address = u"127.0.0.1:"_qs + QString::number(port);
    const QString spelled = u"localhost:"_qs + QString::number(port);
    Form1Fixture f;  // in a folder of its own, which holds the settings too
    qputenv("BRANNIX_MASTERS", "127.0.0.1:" + QByteArray::number(master.port()));
    qputenv("XDG_CONFIG_HOME", QDir::currentPath().toLocal8Bit());
    f.write(u"adrlist.txt"_qs, spelled.toLatin1() + "\r\n");
    TForm2 editor(*f.form->addr);
    EngineSource source;
    ServerBrowser browser(source, *f.form, editor);
    const BrowserParts parts(browser);
    const auto finished = [&] {
        return !parts.stopButton->isEnabled() && browser.model()->rowOf(address) >= 0
               && browser.model()->row(browser.model()->rowOf(address))->answered();
    };
    if (listFirst)
        parts.addressList->setChecked(true);
    browser.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(finished(), 15000);
    if (!listFirst) {
        parts.addressList->setChecked(true);
        browser.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(finished(), 15000);
    }

    ServerFilter& shown = *browser.filter();
    QTRY_COMPARE(shown.rowCount(), 1);
    QCOMPARE(shown.index(0, ServerListModel::Address).data().toString(), address);
    QVERIFY(shown.index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(shown.index(0, 0).data(Qt::ToolTipRole).toString(),
             u"In your address list as "_qs + spelled);
    QCOMPARE(browser.model()->rowOf(spelled), browser.model()->rowOf(address));
    QTRY_COMPARE(parts.statusLine->text(),
                 u"1 of 1 servers answered · %1 players"_qs.arg(kPlayers));
}

QTEST_MAIN(BrowserRowsTest)
#include "tst_browser_rows.moc"
