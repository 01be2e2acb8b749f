// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The stand-in client: its command line read as QuakeWorld clients read
// theirs, the user info its commands set, and the program joining and
// leaving a real mvdsv server.
#include "qwclient/ClientRecord.h"
#include "qwclient/ListedPlayers.h"
#include "support/ServerFixture.h"

#include "qwclient/ClientSettings.h"
#include "qwclient/ConsoleCommands.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

using Words = std::vector<std::string>;
Q_DECLARE_METATYPE(Words)

namespace {

Words words(const QStringList& list)
{
    Words result;
    for (const QString& word : list)
        result.push_back(word.toStdString());
    return result;
}

// Each command as "name|argument|...".
QStringList shown(const std::vector<qwclient::Command>& commands)
{
    QStringList result;
    for (const qwclient::Command& command : commands) {
        QStringList fields;
        for (const std::string& word : command)
            fields.append(QString::fromStdString(word));
        // The bar makes word boundaries visible: one word with a space shows as "name|Big Guy",
        // two words as "name|Big|Guy". A command without arguments shows as its bare name.
        result.append(fields.join(u'|'));
    }
    return result;
}

// One run of the client program with a record file of its own, so that runs cannot read each
// other's outcome. The directory is declared before the process and therefore destroyed after it:
// QProcess ends a client still running before its record directory goes away.
class StandIn {
public:
    StandIn() { process.setProgram(QStringLiteral(QWCLIENT_EXE)); }

    // Returns without waiting for the program. A test follows it either by polling outcome() or by
    // waiting for the process to finish.
    void start(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRANNIX_QWCLIENT_RECORD"), recordFile());
        process.setProcessEnvironment(environment);
        process.setArguments(arguments);
        process.start();
    }
    QString recordFile() const { return dir.filePath(QStringLiteral("record.txt")); }
    // Reads the file afresh on every call, which lets a test poll it while the client runs. While
    // there is nothing to read, a default record stands in, so polling simply goes on.
    ClientRecord record() const
    {
        return ClientRecord::read(recordFile()).value_or(ClientRecord());
    }
    QString outcome() const { return record().outcome(); }

    QTemporaryDir dir;
    QProcess process;
};

}  // namespace

class QwClientTest : public QObject {
    Q_OBJECT
private slots:
    void commandsAsClientsSplitThem_data();
    void commandsAsClientsSplitThem();
    void userInfoOfTheCommands_data();
    void userInfoOfTheCommands();
    void joinsListedAndLeaves();
    void refusedByAServerWithAPassword();
    void failsAtOnceWhenAsked();
    void speaksOnlyToLoopback();
};

// The arguments are what a program would get after the shell has taken its own quotes away; quotes
// written inside them are the console's.
void QwClientTest::commandsAsClientsSplitThem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("commands");
    const auto row = [](const char* name, const QStringList& arguments,
                        const QStringList& commands) {
        QTest::newRow(name) << arguments << commands;
    };
    row("one word each", {u"+name"_qs, u"Ranger"_qs, u"+connect"_qs, u"127.0.0.1:27500"_qs},
        {u"name|Ranger"_qs, u"connect|127.0.0.1:27500"_qs});
    row("console quotes keep a space", {u"+name"_qs, u"\"Big Guy\""_qs}, {u"name|Big Guy"_qs});
    row("an argument with a space is two words", {u"+name"_qs, u"Big Guy"_qs},
        {u"name|Big|Guy"_qs});
    row("a + inside an argument starts a command", {u"+name"_qs, u"A +quit"_qs},
        {u"name|A"_qs, u"quit"_qs});
    row("a + inside a word starts a command", {u"+name"_qs, u"A+quit"_qs},
        {u"name|A"_qs, u"quit"_qs});
    // The + splits before quotes are looked at. That leaves "A with an open quote, which runs to
    // the end and gives A, and quit" with a quote inside a word, which is kept.
    row("a + inside quotes still starts one", {u"+name"_qs, u"\"A+quit\""_qs},
        {u"name|A"_qs, u"quit\""_qs});
    row("a ; ends the console line", {u"+name"_qs, u"A;quit"_qs}, {u"name|A"_qs, u"quit"_qs});
    row("a ; inside quotes does not", {u"+name"_qs, u"\"A;B\""_qs}, {u"name|A;B"_qs});
    // Unlike a ;, a line break splits within quotes too, with the same halves as for a +: an open
    // quote before it and a stray one after it.
    row("a line break always does", {u"+name"_qs, u"\"A\nquit\""_qs}, {u"name|A"_qs, u"quit\""_qs});
    row("options before the commands", {u"-window"_qs, u"+name"_qs, u"x"_qs}, {u"name|x"_qs});
    // What follows the option up to the next + belongs to no command, so connect starts afresh.
    row("an option ends a command", {u"+name"_qs, u"x"_qs, u"-window"_qs, u"+connect"_qs, u"h"_qs},
        {u"name|x"_qs, u"connect|h"_qs});
    // The rest, B and its closing quote, is dropped as an option. The quote left open before A
    // runs to the end of what remains.
    row("a space before - ends it in quotes too", {u"+name"_qs, u"\"A -B\""_qs}, {u"name|A"_qs});
    row("a quoted leading - is kept", {u"+name"_qs, u"\"-=X=-\""_qs}, {u"name|-=X=-"_qs});
    // The command itself stays, with no argument; userInfoOfTheCommands covers what such a command
    // does to the settings.
    row("an unquoted leading - is an option", {u"+name"_qs, u"-=X=-"_qs}, {u"name"_qs});
    // C is lost as well although it is a separate argument, because the arguments of a command
    // form one console line.
    row("// beginning a word ends the line", {u"+name"_qs, u"//B"_qs, u"C"_qs}, {u"name"_qs});
    row("// inside a word is kept", {u"+name"_qs, u"A//B"_qs}, {u"name|A//B"_qs});
    row("// inside quotes is kept", {u"+name"_qs, u"\"A//B\""_qs}, {u"name|A//B"_qs});
    row("an open quote runs to the end", {u"+name"_qs, u"\"A B"_qs}, {u"name|A B"_qs});
    row("a quote inside a word is kept", {u"+name"_qs, u"A\"B"_qs}, {u"name|A\"B"_qs});
    row("nothing before the first +", {u"name"_qs, u"x"_qs}, {});
}

void QwClientTest::commandsAsClientsSplitThem()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, commands);
    QCOMPARE(shown(qwclient::consoleCommands(words(arguments))), commands);
}

void QwClientTest::userInfoOfTheCommands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("userInfo");
    QTest::addColumn<QStringList>("ignored");
    // Closes the expected text of every row, whatever the commands set.
    const QString rate = u"\\rate\\25000"_qs;
    QTest::newRow("defaults") << QStringList{}
                              << u"\\name\\player\\topcolor\\0\\bottomcolor\\0"_qs + rate
                              << QStringList{};
    QTest::newRow("all of them")
        << QStringList{u"+name"_qs,  u"\"Big Guy\""_qs, u"+team"_qs, u"red"_qs,
                       u"+color"_qs, u"4"_qs,           u"9"_qs,     u"+spectator"_qs,
                       u"1"_qs,      u"+password"_qs,   u"pw"_qs}
        << u"\\name\\Big Guy\\team\\red\\topcolor\\4\\bottomcolor\\9\\spectator\\1\\password\\pw"_qs
               + rate
        << QStringList{};
    // The single 14 goes to both colours and is capped at 13. The later bottomcolor replaces the
    // bottom one: 17 keeps its low four bits, 17 & 15 = 1.
    QTest::newRow("one colour for both, the client's own clamp")
        << QStringList{u"+color"_qs, u"14"_qs, u"+bottomcolor"_qs, u"17"_qs}
        << u"\\name\\player\\topcolor\\13\\bottomcolor\\1"_qs + rate << QStringList{};
    QTest::newRow("the first argument only")
        << QStringList{u"+name"_qs, u"Big Guy"_qs}
        << u"\\name\\Big\\topcolor\\0\\bottomcolor\\0"_qs + rate << QStringList{};
    // A command that is turned down leaves the defaults as they were and adds one reason, in
    // command line order.
    QTest::newRow("refused and unknown")
        << QStringList{u"+name"_qs, u"A\\B"_qs, u"+quit"_qs, u"+team"_qs}
        << u"\\name\\player\\topcolor\\0\\bottomcolor\\0"_qs + rate
        << QStringList{u"name: a backslash or quote in the value"_qs, u"quit: unknown command"_qs,
                       u"team: no value"_qs};
    // A quoted empty argument counts as a value and removes the team set before it. A bare +team,
    // as in the row above, has no value and is ignored instead.
    QTest::newRow("an empty value takes the key out")
        << QStringList{u"+team"_qs, u"red"_qs, u"+team"_qs, u"\"\""_qs}
        << u"\\name\\player\\topcolor\\0\\bottomcolor\\0"_qs + rate << QStringList{};
}

void QwClientTest::userInfoOfTheCommands()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, userInfo);
    QFETCH(QStringList, ignored);
    const qwclient::ClientSettings settings =
        qwclient::applyCommands(qwclient::consoleCommands(words(arguments)));
    QCOMPARE(QString::fromStdString(qwclient::userInfoText(settings)), userInfo);
    QStringList why;
    for (const std::string& text : settings.ignored)
        why.append(QString::fromStdString(text));
    // Compared as a whole list, so an extra reason fails the test as much as a missing one.
    QCOMPARE(why, ignored);
}

void QwClientTest::joinsListedAndLeaves()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    std::string error;
    // Declared before the client, so the server is still there when the client is destroyed, even
    // if a check returns early.
    const auto server = startServer({}, error);
    QVERIFY2(server, error.c_str());
    const QString address = u"127.0.0.1:"_qs + QString::number(server->port());
    StandIn client;
    // QProcess uses no shell, so the quotes around the name reach the client and keep the space.
    client.start({u"--quit-after"_qs, u"60"_qs, u"+name"_qs, u"\"Big Guy\""_qs, u"+team"_qs,
                  u"blue"_qs, u"+color"_qs, u"3"_qs, u"11"_qs, u"+connect"_qs, address});
    // The client keeps running once it has joined, so its record is polled instead of waiting for
    // it to end.
    QTRY_COMPARE_WITH_TIMEOUT(client.outcome(), u"joined"_qs, 10000);
    // Asks the server, not the client's record, so the values have made the whole way through the
    // user info.
    const ListedPlayer player = listedNamed(server->port(), u"Big Guy"_qs);
    QCOMPARE(player.team, u"blue"_qs);
    QCOMPARE(player.topColour, 3);
    QCOMPARE(player.bottomColour, 11);
    QVERIFY(!player.spectator);

    // A stop signal makes it leave, as a client that quits: the slot is
    // free at once, long before the server's timeout.
    client.process.terminate();
    QVERIFY(client.process.waitForFinished(5000));
    QCOMPARE(client.process.exitCode(), 0);
    // A top colour of -1 means that no player of that name is listed. The server may need a moment
    // to handle the leave, hence the polling.
    QTRY_COMPARE_WITH_TIMEOUT(listedNamed(server->port(), u"Big Guy"_qs).topColour, -1, 3000);
}

void QwClientTest::refusedByAServerWithAPassword()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    qwlocal::ServerOptions options;
    // The client is given no +password, so the server has to turn it away.
    options.password = "secret";
    std::string error;
    const auto server = startServer(options, error);
    QVERIFY2(server, error.c_str());
    StandIn client;
    client.start({u"+name"_qs, u"Guest"_qs, u"+connect"_qs,
                  u"localhost:"_qs + QString::number(server->port())});
    // No signal is sent here: a refusal ends the client by itself, with exit code 1 and the reason
    // in both the record and standard error.
    QVERIFY(client.process.waitForFinished(10000));
    QCOMPARE(client.process.exitCode(), 1);
    QCOMPARE(client.outcome(), u"refused: server requires a password"_qs);
    QVERIFY(client.process.readAllStandardError().contains("server requires a password"));
}

void QwClientTest::failsAtOnceWhenAsked()
{
    StandIn client;
    client.start({u"--print-lines"_qs, u"2"_qs, u"--fail"_qs, u"3"_qs,
                  u"Couldn't load gfx/palette.lmp"_qs, u"+connect"_qs, u"127.0.0.1:1"_qs});
    QVERIFY(client.process.waitForFinished(5000));
    QCOMPARE(client.process.exitCode(), 3);
    QCOMPARE(client.process.readAllStandardOutput(),
             QByteArray("brannix-qwclient: stand-in QuakeWorld client\nconsole line 1\n"
                        "console line 2\n"));
    QCOMPARE(client.process.readAllStandardError(),
             QByteArray("Couldn't load gfx/palette.lmp\n\n"));
    QCOMPARE(client.outcome(), u"failed: Couldn't load gfx/palette.lmp"_qs);
}

// A documentation address (TEST-NET-1): refused before any socket is made.
void QwClientTest::speaksOnlyToLoopback()
{
    StandIn client;
    client.start({u"+connect"_qs, u"192.0.2.1:27500"_qs});
    QVERIFY(client.process.waitForFinished(5000));
    QCOMPARE(client.process.exitCode(), 1);
    // Waiting for a server would give another outcome; this text shows that the address itself was
    // turned down.
    QCOMPARE(client.outcome(), u"connect 192.0.2.1:27500: not on 127.0.0.0/8"_qs);
}

// A QCoreApplication is enough for QProcess and the polling, so no display is needed.
QTEST_GUILESS_MAIN(QwClientTest)
#include "tst_qwclient.moc"
