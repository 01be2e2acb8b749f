// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The main window against a real QuakeWorld server on 127.0.0.1: what the
// user sees after pressing Info, for real replies and real failures.
#include "e2e/ArenaServer.h"
#include "e2e/ReplyParts.h"
#include "e2e/WindowFixture.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TGauge.h"
#include "platform/TLabel.h"
#include "platform/TStringGrid.h"
#include "platform/TTimer.h"
#include "query/StatusExchange.h"
#include "support/ServerFixture.h"
#include "udppeer/UdpPeer.h"

#include <QTest>

using namespace qwlocal;
using udppeer::pickFreeUdpPort;
using udppeer::queryStatusExpecting;

// Drives the main window against a real server and compares what it shows with an independent
// reading of the same server's status reply. The success tests start a server, fetch its reply
// directly, then query through the window and check grids, labels, title and dialogs. The failure
// test needs no server and checks the one error dialog and the window's return to idle. The
// declaration here lets lists of player names travel through Qt Test's data tables.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// The grid's padding is part of the comparison. Texts longer than 21 characters are kept whole,
// not cut.
QString cell(const std::string& text) { return QString::fromStdString(text).leftJustified(21); }

// The first colour from index 1, the second right-aligned in indices 4 and 5.
QString colourCell(int top, int bottom)
{
    // Colours 4 and 13 give " 4  13" and then blanks: the 4 goes to index 1, the 13 to 6 - 2 = 4.
    // Each replacement is as long as what it replaces, so the width stays 21.
    QString text(21, u' ');
    const QString first = QString::number(top), second = QString::number(bottom);
    text.replace(1, first.size(), first);
    text.replace(6 - second.size(), second.size(), second);
    return text;
}

// The row a player who has just joined should have. The leading blanks, one before the name's
// quote and two before the skin's, are part of the expected text.
QStringList expectedRow(int userId, const PlayerSetup& p)
{
    return {cell(" " + std::to_string(userId)),
            cell(" 0"),
            cell(" 0"),
            cell(" 999"),
            cell(" \"" + p.name + "\""),
            cell("  \"" + p.skin + "\""),
            colourCell(p.topColor, p.bottomColor)};
}

// Reads as many columns as the grid has, so that a column too many or too few also fails the
// comparison with expectedRow().
QStringList shownRow(const TStringGrid& grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid.ColCount(); ++col)
        cells << grid.Cell(col, row);
    return cells;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class E2eWindowTest : public QObject {
    Q_OBJECT

private slots:
    void realReply_data();
    void realReply();
    void replyInTwoDatagrams();
    void failure_data();
    void failure();
};

// A macro and not a function because QSKIP returns from the function it stands in, which has to be
// the test itself.
#define SKIP_WITHOUT_SERVER()                                                                      \
    if (const std::string missing = serverMissing(); !missing.empty())                             \
    QSKIP(qPrintable(QStringLiteral("no QuakeWorld server to test against: %1")                    \
                         .arg(QString::fromStdString(missing))))

void E2eWindowTest::realReply_data()
{
    QTest::addColumn<std::vector<std::string>>("names");
    QTest::addColumn<int>("maxClients");
    QTest::addColumn<QString>("titleSuffix");
    QTest::addColumn<QColor>("totalsColour");
    QTest::newRow("players, one name with a space")
        << std::vector<std::string>{"Ranger", "Big Guy"} << 8 << "" << kBlue;
    // Three players on three slots: a full server changes both the title and the colour of the
    // totals.
    QTest::newRow("full") << std::vector<std::string>{"Ranger", "Big Guy", "Sarge Lee"} << 3
                          << " Full" << kRed;
    QTest::newRow("empty") << std::vector<std::string>{} << 6 << " Empty" << kBlue;
}

void E2eWindowTest::realReply()
{
    SKIP_WITHOUT_SERVER();
    QFETCH(std::vector<std::string>, names);
    QFETCH(int, maxClients);
    QFETCH(QString, titleSuffix);
    QFETCH(QColor, totalsColour);
    ArenaServer arena;
    QVERIFY2(arena.start(names, maxClients), arena.error.c_str());
    const ReplyParts& reply = arena.reply;

    // Declared after the arena, so the window is destroyed first, while its server is still
    // running.
    WindowFixture f;
    const QString port = QString::number(arena.server->port());
    f.query(QStringLiteral("127.0.0.1"), port);
    QVERIFY(f.waitForReply());
    // Gives a late dialog time to appear before the checks below, which would otherwise pass too
    // early.
    QVERIFY(f.settled());
    TForm1& w = *f.form;

    const int keys = static_cast<int>(reply.settings.size());
    // The settings fill rows 1 to keys, with one row before them and one after: 10 settings make
    // 12 rows.
    QCOMPARE(w.StringGrid2->RowCount(), keys + 2);
    for (int row = 1; row <= keys; ++row) {
        QCOMPARE(w.StringGrid2->Cell(0, row), text(reply.settings[row - 1].first));
        QCOMPARE(w.StringGrid2->Cell(1, row), text(reply.settings[row - 1].second));
    }
    QCOMPARE(w.Label2->Caption(), text(kArenaName));
    QCOMPARE(w.mapn->Caption(), QStringLiteral("start"));
    QCOMPARE(w.timelim->Caption(), QString::number(kArenaTimeLimit));
    // The server reports no fraglimit, so the label keeps its placeholder and stays hidden.
    QCOMPARE(w.fraglim->Caption(), QStringLiteral("???"));
    QVERIFY(w.Label2->isVisible() && w.mapn->isVisible() && w.timelim->isVisible());
    QVERIFY(!w.fraglim->isVisible());

    const int players = static_cast<int>(names.size());
    // The grid keeps a second row even without players: 0 players give 2 rows, 3 players give 4.
    QCOMPARE(w.StringGrid1->RowCount(), std::max(players + 1, 2));
    // User ids count from 1 in the order the players were set up, so player i has id i + 1 and
    // also stands in row i + 1.
    for (int i = 0; i < players; ++i)
        QCOMPARE(shownRow(*w.StringGrid1, i + 1), expectedRow(i + 1, arena.options.players[i]));
    QCOMPARE(w.tot->Caption(), QStringLiteral(" %1 / %2").arg(players).arg(maxClients));
    QVERIFY(w.tot->isVisible());
    QCOMPARE(w.tot->fontColour(), totalsColour);
    QCOMPARE(w.Caption(), QStringLiteral("127.0.0.1:") + port + titleSuffix);
    QVERIFY(w.addr->isEnabled() && w.cp->isEnabled() && w.BitBtn1->isEnabled());
    QVERIFY2(f.dialogs.empty(), qPrintable(f.joinedDialogTexts()));
}

void E2eWindowTest::replyInTwoDatagrams()
{
    SKIP_WITHOUT_SERVER();
    ServerOptions options;
    options.players = defaultPlayers(32, true);
    options.maxClients = 32;
    options.timeLimit = 15;
    std::string error;
    const auto server = startServer(options, error);
    QVERIFY2(server, error.c_str());
    // Makes sure that this server really splits its reply before the window is judged on it.
    const auto replies = queryStatusExpecting(server->port(), 2);
    QCOMPARE(replies.size(), std::size_t{2});
    // Binding the reference to a member keeps the whole temporary ReplyParts alive until the end
    // of the test.
    const auto& settings = splitReply(replies.front(), true).settings;

    WindowFixture f;
    f.query(QStringLiteral("127.0.0.1"), QString::number(server->port()));
    QVERIFY(f.waitForReply());
    TForm1& w = *f.form;
    // The players of the second datagram are added when it arrives.
    QTRY_COMPARE_WITH_TIMEOUT(w.StringGrid1->RowCount(), 33, 10000);
    QVERIFY(f.settled());
    // Counted again after the wait, since players added twice would push the grid past 32 + 1
    // rows.
    QCOMPARE(w.StringGrid1->RowCount(), 33);
    for (int i = 0; i < 32; ++i)
        QCOMPARE(shownRow(*w.StringGrid1, i + 1), expectedRow(i + 1, options.players[i]));
    // Settings, map and limits are those of the first datagram.
    QCOMPARE(w.StringGrid2->RowCount(), static_cast<int>(settings.size()) + 2);
    for (int row = 1; row <= static_cast<int>(settings.size()); ++row)
        QCOMPARE(w.StringGrid2->Cell(0, row), text(settings[row - 1].first));
    QCOMPARE(w.Label2->Caption(), text(options.hostname));
    QCOMPARE(w.mapn->Caption(), QStringLiteral("start"));
    QCOMPARE(w.timelim->Caption(), QStringLiteral("15"));
    QCOMPARE(w.fraglim->Caption(), QStringLiteral("???"));
    QCOMPARE(w.tot->Caption(), QStringLiteral(" 32 / 32"));
    QCOMPARE(w.tot->fontColour(), kRed);
    QVERIFY(w.Caption().endsWith(QStringLiteral(" Full")));
    QVERIFY2(f.dialogs.empty(), qPrintable(f.joinedDialogTexts()));
}

void E2eWindowTest::failure_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("freePort");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("labelsShown");
    // The refusal comes as a failed read inside the data event, whose
    // summary then shows the server name and an empty count.
    QTest::newRow("nothing listening")
        << "127.0.0.1" << true << "Connection reset by peer"
        << QStringList{QStringLiteral("Label2"), QStringLiteral("tot")};
    // The empty label fails in the resolver itself: no name server is asked.
    QTest::newRow("host not found")
        << "no-such-host..invalid" << false << "Host not found" << QStringList{};
}

void E2eWindowTest::failure()
{
    QFETCH(QString, host);
    QFETCH(bool, freePort);
    QFETCH(QString, message);
    QFETCH(QStringList, labelsShown);
    WindowFixture f;
    // The unresolvable host never gets as far as using a port, so any number serves there.
    f.query(host, QString::number(freePort ? pickFreeUdpPort() : kDefaultPort));
    QVERIFY(QTest::qWaitFor([&f] { return !f.dialogs.empty(); }, 5000));
    QVERIFY(f.settled());
    // A second dialog for the same failure is an error too; the message then lists all the texts.
    QVERIFY2(f.dialogs.size() == 1, qPrintable(f.joinedDialogTexts()));
    QCOMPARE(f.dialogs[0].type, DialogType::Error);
    QCOMPARE(f.dialogs[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs[0].text, message);
    TForm1& w = *f.form;
    // From here on the window must be idle again: socket closed, timer stopped, gauge hidden and
    // the inputs ready for another query.
    QCOMPARE(w.SocketOpen, 0);
    QVERIFY(!w.Timer2->Enabled() && w.Gauge1->isHidden());
    QVERIFY(w.addr->isEnabled() && w.cp->isEnabled() && w.BitBtn1->isEnabled());
    QStringList shown;
    // The order of this list decides the order of the names in shown, and labelsShown has to
    // follow it: Label2 before tot.
    for (TLabel* label : {w.Label2, w.mapn, w.timelim, w.fraglim, w.tot})
        if (label->isVisible())
            shown << label->objectName();
    QCOMPARE(shown, labelsShown);
    if (labelsShown.contains(u"tot"_qs))
        QCOMPARE(w.tot->Caption(), QStringLiteral(" 0 / ??"));
}

QTEST_MAIN(E2eWindowTest)
#include "tst_e2e_window.moc"
