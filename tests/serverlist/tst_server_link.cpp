// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Links from outside the program: what a qw:// link may name, what it is
// refused for, and that what it names reaches a client as one connect to
// that server and nothing more.
#include "serverlist/JoinPlan.h"
#include "serverlist/ServerLink.h"

#include "qwclient/ClientSettings.h"
#include "qwclient/ConsoleCommands.h"

#include <QtTest>

// Each accepted link is followed from readServerLink through launchArguments and consoleCommands
// to applyCommands, where it must end as the connect setting. Each refused link must come back
// without an address and with a refusal naming the right cause. Qt Test fills a table from the
// _data slot and then runs the slot of the same name once per row, so the column names must match
// the QFETCH names. The last slot needs no table and checks the form of the refusal text.
class ServerLinkTest : public QObject {
    Q_OBJECT
private slots:
    void readsServer_data();
    void readsServer();
    void refusesLink_data();
    void refusesLink();
    void quotesRefusedLinkOnOneShortLine();
};

void ServerLinkTest::readsServer_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("address and port") << u"qw://127.0.0.1:27500"_qs << u"127.0.0.1"_qs << 27500;
    // Without a port in the link, 27500 is expected.
    QTest::newRow("name, game's port")
        << u"qw://qw.example.org"_qs << u"qw.example.org"_qs << 27500;
    QTest::newRow("scheme in capitals") << u"QW://host:28000"_qs << u"host"_qs << 28000;
    QTest::newRow("one closing slash") << u"qw://host-1_b:27501/"_qs << u"host-1_b"_qs << 27501;
    QTest::newRow("highest port") << u"qw://h:65535"_qs << u"h"_qs << 65535;
    QTest::newRow("lowest port") << u"qw://h:1"_qs << u"h"_qs << 1;
}

void ServerLinkTest::readsServer()
{
    QFETCH(QString, link);
    QFETCH(QString, host);
    QFETCH(int, port);
    const ServerLink read = readServerLink(link);
    // A failed check returns from the slot here, so the lines below may dereference the address.
    QVERIFY2(read.address, qPrintable(read.refusal));
    QCOMPARE(read.address->host, host);
    QCOMPARE(int(read.address->port), port);

    // What a client makes of the arguments Join gives it: this server and
    // no other command.
    const LaunchArguments launch =
        launchArguments(PlayerProfile{}, {read.address->text(), JoinMode::Play, {}});
    QVERIFY(!launch.problem);
    std::vector<std::string> words;
    for (const QString& argument : launch.arguments)
        words.push_back(argument.toStdString());
    const auto commands = qwclient::consoleCommands(words);
    // A host or port that smuggled in a word such as +quit would make a second command here.
    QCOMPARE(commands.size(), std::size_t(1));
    const auto settings = qwclient::applyCommands(commands);
    QCOMPARE(QString::fromStdString(settings.connect.value_or("")),
             host + u':' + QString::number(port));
}

void ServerLinkTest::refusesLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("why");  // a part of the refusal's text
    QTest::newRow("console command") << u"qw://a;quit"_qs << u"only letters"_qs;
    QTest::newRow("plus after port") << u"qw://h:27500+exec"_qs << u"port must"_qs;
    QTest::newRow("plus in a path") << u"qw://h:27500/+exec"_qs << u"path"_qs;
    // The refusal must name the escape itself, not the quote that %22 stands for.
    QTest::newRow("escaped quote") << u"qw://%22x"_qs << u"escape"_qs;
    QTest::newRow("plain quote") << u"qw://\"x"_qs << u"only letters"_qs;
    QTest::newRow("space") << u"qw://a b:27500"_qs << u"only letters"_qs;
    QTest::newRow("line break") << u"qw://a\n+quit"_qs << u"only letters"_qs;
    QTest::newRow("port 0") << u"qw://h:0"_qs << u"port must"_qs;
    QTest::newRow("port 65536") << u"qw://h:65536"_qs << u"port must"_qs;
    QTest::newRow("port abc") << u"qw://h:abc"_qs << u"port must"_qs;
    QTest::newRow("service name") << u"qw://h:domain"_qs << u"port must"_qs;
    // QString's number conversions accept a leading plus, so digits with a sign need refusing in
    // their own right.
    QTest::newRow("signed port") << u"qw://h:+1"_qs << u"port must"_qs;
    QTest::newRow("empty port") << u"qw://h:"_qs << u"port must"_qs;
    QTest::newRow("two ports") << u"qw://h:1:2"_qs << u"port must"_qs;
    QTest::newRow("user") << u"qw://user@host"_qs << u"user name"_qs;
    QTest::newRow("path") << u"qw://host/maps/dm4"_qs << u"path"_qs;
    QTest::newRow("query") << u"qw://host?cmd=quit"_qs << u"query"_qs;
    QTest::newRow("fragment") << u"qw://host#x"_qs << u"path"_qs;
    QTest::newRow("no host") << u"qw://:27500"_qs << u"only letters"_qs;
    QTest::newRow("nothing after scheme") << u"qw://"_qs << u"Empty address"_qs;
    // A hyphen inside a host is accepted, as in host-1_b, but one at the start would read as an
    // option.
    QTest::newRow("option as host") << u"qw://-condebug"_qs << u"only letters"_qs;
    QTest::newRow("other scheme") << u"http://host"_qs << u"start with qw://"_qs;
    QTest::newRow("no scheme") << u"host:27500"_qs << u"start with qw://"_qs;
    // The link has only 86 characters, so it is the host's length that refuses it.
    QTest::newRow("host too long") << u"qw://"_qs + QString(81, u'a') << u"too long"_qs;
    // At 405 characters both the link and its host are too long; the link's limit must be the one
    // reported.
    QTest::newRow("link too long") << u"qw://"_qs + QString(400, u'a') << u"longer than 300"_qs;
}

void ServerLinkTest::refusesLink()
{
    QFETCH(QString, link);
    QFETCH(QString, why);
    const ServerLink read = readServerLink(link);
    QVERIFY(!read.address);
    QVERIFY2(read.refusal.contains(why, Qt::CaseInsensitive), qPrintable(read.refusal));
}

void ServerLinkTest::quotesRefusedLinkOnOneShortLine()
{
    // These 207 characters stay under the link limit of 300, yet quoting them whole would break
    // the limit of 200 below.
    const QString link = u"qw://a\n"_qs + QString(200, u'b');
    const QString refusal = readServerLink(link).refusal;
    QVERIFY(!refusal.contains(u'\n'));
    QVERIFY2(refusal.size() < 200, qPrintable(refusal));
    QVERIFY(refusal.contains(u"qw://a"_qs));
}

QTEST_GUILESS_MAIN(ServerLinkTest)
#include "tst_server_link.moc"
