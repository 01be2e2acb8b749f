// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser's rows and models from a real mvdsv server, asked by the
// browser's own engine source.
#include "browser/AskedAlone.h"
#include "browser/PlayerListModel.h"
#include "browser/ServerListModel.h"
#include "serverlist/EngineSource.h"
#include "serverlist/FriendMatcher.h"
#include "support/ServerFixture.h"

#include <QIcon>
#include <QtTest>

#include <memory>

namespace {

// Each player of the pane as "name|team|frags".
QStringList playerCells(const PlayerListModel& players)
{
    QStringList cells;
    for (int row = 0; row < players.rowCount(); ++row)
        cells << players.index(row, PlayerListModel::Name).data().toString() + u'|'
                     + players.index(row, PlayerListModel::Team).data().toString() + u'|'
                     + players.index(row, PlayerListModel::Frags).data().toString();
    cells.sort();
    return cells;
}

}  // namespace

class BrowserMvdsvTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void spectatorsAndTeams();
    void modModeAndLock();
    void friendsMarked_data();
    void friendsMarked();

private:
    std::unique_ptr<qwlocal::LocalServer> server_;
    std::unique_ptr<qwlocal::LocalServer> guarded_;  // passwords to play and to watch
};

void BrowserMvdsvTest::initTestCase()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    qwlocal::ServerOptions options = teamsAndSpectatorServer();
    server_ = startOrWarn(options);
    QVERIFY(server_);
    options.password = "letmein";
    options.spectatorPassword = "justlooking";
    options.players[2].spectatorPassword = options.spectatorPassword;
    options.maxClients = 4;
    options.extraCommands = {"teamplay", "2"};
    guarded_ = startOrWarn(options);
    QVERIFY(guarded_);
}

// The spectator joined over the real protocol is listed, marked and not
// counted among the players; each player shows its team.
void BrowserMvdsvTest::spectatorsAndTeams()
{
    const std::optional<ServerRow> row = askedAlone(*server_);
    QVERIFY(row);
    QCOMPARE(row->state, ServerRow::State::Answered);
    ServerListModel servers;
    servers.update({*row});
    const auto cell = [&servers](int column) { return servers.index(0, column).data().toString(); };
    QCOMPARE(cell(ServerListModel::Players), u"2/8"_qs);
    QCOMPARE(cell(ServerListModel::Spectators), u"1"_qs);
    QCOMPARE(servers.playerCount(), 2);

    PlayerListModel players(
        [&servers](const QByteArray& bytes) { return servers.readText(bytes); });
    players.setPlayers(servers.row(0)->playerList);
    QCOMPARE(playerCells(players),
             QStringList({u"Big Guy||0"_qs, u"Ranger|red|0"_qs, u"watcher|blue|(spectator)"_qs}));
}

// The mod is the server's folder; the mode follows from its settings (no
// teams and 8 clients; teams of two); the lock shows for the server with
// passwords, its tooltip naming both.
void BrowserMvdsvTest::modModeAndLock()
{
    ServerListModel servers;
    for (const qwlocal::LocalServer* server : {server_.get(), guarded_.get()}) {
        const std::optional<ServerRow> row = askedAlone(*server);
        QVERIFY(row);
        servers.update({*row});
    }
    const auto cells = [&servers](int row) {
        QStringList texts;
        for (const int column : {ServerListModel::Players, ServerListModel::Spectators,
                                 ServerListModel::Mod, ServerListModel::Mode})
            texts << servers.index(row, column).data().toString();
        return texts;
    };
    QCOMPARE(cells(0), QStringList({u"2/8"_qs, u"1"_qs, u"ktx"_qs, u"ffa"_qs}));
    QCOMPARE(cells(1), QStringList({u"2/4"_qs, u"1"_qs, u"ktx"_qs, u"2on2"_qs}));
    const QModelIndex open = servers.index(0, ServerListModel::Lock);
    const QModelIndex locked = servers.index(1, ServerListModel::Lock);
    QVERIFY(open.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!open.data(Qt::ToolTipRole).isValid());
    QVERIFY(!locked.data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(locked.data(Qt::ToolTipRole).toString(), u"Password to play and to watch"_qs);
}

void BrowserMvdsvTest::friendsMarked_data()
{
    QTest::addColumn<bool>("friendsFirst");
    QTest::newRow("as the reply comes") << true;
    QTest::newRow("when the list changes") << false;
}

// The real server's players matched either when its reply comes or when
// the friends change: the Friends column names them, the players pane marks
// them for the eye and for a screen reader, the stranger not.
void BrowserMvdsvTest::friendsMarked()
{
    QFETCH(bool, friendsFirst);
    const std::optional<ServerRow> row = askedAlone(*server_);
    QVERIFY(row);
    ServerListModel servers;
    const FriendMatcher friends(QStringList{u"RANGER"_qs, u"*atch*"_qs});
    if (friendsFirst)
        servers.setFriends(friends);
    servers.update({*row});
    if (!friendsFirst)
        servers.setFriends(friends);
    QCOMPARE(servers.index(0, ServerListModel::Friends).data().toString(), u"Ranger, watcher"_qs);

    PlayerListModel players(
        [&servers](const QByteArray& bytes) { return servers.readText(bytes); });
    players.setPlayers(servers.row(0)->playerList, servers.friendsOn(0));
    QStringList heard;
    for (int at = 0; at < players.rowCount(); ++at) {
        const QModelIndex name = players.index(at, PlayerListModel::Name);
        const bool marked = !name.data(Qt::DecorationRole).value<QIcon>().isNull();
        QCOMPARE(marked, name.data(Qt::ToolTipRole).isValid());
        heard << name.data(Qt::AccessibleTextRole).toString();
    }
    heard.sort();
    QCOMPARE(heard, QStringList({u"Big Guy"_qs, u"Ranger (friend)"_qs, u"watcher (friend)"_qs}));
}

QTEST_MAIN(BrowserMvdsvTest)
#include "tst_browser_mvdsv.moc"
