// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The friends in the Server Browser: marked among the players, the Friends
// column, box and order, Add to Friends, the Friends dialog, and the
// selected server's players over time, from a real history file.
#include "browser/BrowserFixture.h"
#include "browser/BrowserParts.h"
#include "browser/ColumnMenu.h"
#include "browser/FriendsDialog.h"
#include "browser/PlayerChart.h"
#include "browser/ServerBrowser.h"
#include "serverlist/History.h"
#include "serverlist/Rows.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const QString kFort = u"127.0.0.1:27010"_qs;
const QString kArena = u"127.0.0.1:27011"_qs;
const QString kQuiet = u"127.0.0.1:27012"_qs;
// "Ranger" in the game's gold letters.
const QByteArray kGoldRanger("\xd2\xe1\xee\xe7\xe5\xf2");

// Three servers answered: the fort with a friend to be, the arena with
// strangers, the quiet one empty.
void answerThree(BrowserFixture& f)
{
    f.browser->refresh();
    f.source.list({kFort, kArena, kQuiet});
    f.source.answer(
        {answeredRow(kFort, "Bravo Fort", "dm4", 2, 16, 60, {player("Ranger"), player("Big Guy")}),
         answeredRow(kArena, "Arena", "dm2", 2, 16, 20,
                     {player("someone"), player(kGoldRanger + " II")}),
         answeredRow(kQuiet, "Quiet", "e1m1", 0, 8, 10)});
}

QString cell(const ServerBrowser& browser, const QString& address, int column)
{
    const ServerListModel& model = *const_cast<ServerBrowser&>(browser).model();
    return model.index(model.rowOf(address), column).data().toString();
}

// The rows shown, top to bottom, by address.
QStringList shownAddresses(ServerBrowser& browser)
{
    QStringList addresses;
    ServerFilter& shown = *browser.filter();
    for (int row = 0; row < shown.rowCount(); ++row)
        addresses << shown.index(row, ServerListModel::Address).data().toString();
    return addresses;
}

// What a screen reader hears of each player's name.
QStringList heardNames(ServerBrowser& browser)
{
    QStringList heard;
    const PlayerListModel& players = *browser.players();
    for (int row = 0; row < players.rowCount(); ++row)
        heard << players.index(row, PlayerListModel::Name).data(Qt::AccessibleTextRole).toString();
    return heard;
}

// Records a refresh through the window's own history and waits for it.
void record(ServerBrowser& browser, qint64 secondsAgo, std::vector<ServerRow> rows,
            std::vector<Sighting> sightings = {})
{
    QSignalSpy written(&browser.history(), &History::recorded);
    browser.history().record(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo), std::move(rows),
                             std::move(sightings));
    QVERIFY(written.wait(10000));
}

// Each line of the dialog's last-seen list as "name: when".
QStringList lastSeenLines(const FriendsDialog* dialog)
{
    const auto* list = dialog->findChild<QTreeWidget*>(u"lastSeen"_qs);
    QStringList lines;
    for (int at = 0; at < list->topLevelItemCount(); ++at)
        lines << list->topLevelItem(at)->text(0) + u": "_qs + list->topLevelItem(at)->text(1);
    return lines;
}

void pressSave(FriendsDialog* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
}

}  // namespace

class BrowserFriendsTest : public QObject {
    Q_OBJECT
private slots:
    void marksFriends_data();
    void marksFriends();
    void friendsBoxShowsOnlyServersWithFriends();
    void friendsSortFirstWithinEqualSorts();
    void friendsColumnHides();
    void addToFriendsWritesTheFile();
    void addToFriendsTellsWhatItDid_data();
    void addToFriendsTellsWhatItDid();
    void dialogSavesKeepingComments_data();
    void dialogSavesKeepingComments();
    void dialogTellsAFileItCannotEdit_data();
    void dialogTellsAFileItCannotEdit();
    void dialogShowsLastSightings();
    void chartShowsTheSelectedServer();
};

void BrowserFriendsTest::marksFriends_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fortFriends");
    QTest::addColumn<QString>("arenaFriends");
    QTest::newRow("no file") << QByteArray() << QString() << QString();
    QTest::newRow("a name, any case")
        << QByteArray("# mates\r\nranger\r\n") << u"Ranger"_qs << QString();
    QTest::newRow("a part, either reading")
        << QByteArray("*RANGER*\n") << u"Ranger"_qs << u"Ranger II"_qs;
    QTest::newRow("two on one server")
        << QByteArray("Ranger\nbig guy\n") << u"Ranger, Big Guy"_qs << QString();
}

// The Friends column names the friends of each row as the table reads
// them; the selected server's friends are marked in its players, and a
// screen reader hears "friend" (not a colour alone).
void BrowserFriendsTest::marksFriends()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, fortFriends);
    QFETCH(QString, arenaFriends);
    BrowserFixture f;
    if (!file.isNull())
        f.write(u"friends.txt"_qs, file);
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);  // reads it
    f.browser->setTextReading(TextReading::QuakeWorld);
    answerThree(f);
    QCOMPARE(cell(*f.browser, kFort, ServerListModel::Friends), fortFriends);
    QCOMPARE(cell(*f.browser, kArena, ServerListModel::Friends), arenaFriends);
    QCOMPARE(cell(*f.browser, kQuiet, ServerListModel::Friends), QString());

    f.select(kFort);
    const QStringList marked = fortFriends.isEmpty() ? QStringList() : fortFriends.split(u", "_qs);
    QStringList expected;
    for (const QString& name : {u"Ranger"_qs, u"Big Guy"_qs})
        expected << (marked.contains(name) ? name + u" (friend)"_qs : name);
    QCOMPARE(heardNames(*f.browser), expected);
    const QModelIndex first = f.browser->players()->index(0, PlayerListModel::Name);
    QCOMPARE(!first.data(Qt::DecorationRole).value<QIcon>().isNull(),
             marked.contains(u"Ranger"_qs));
}

// The box leaves the servers with friends, the status line counts them,
// and a new window over the same settings has it checked again.
void BrowserFriendsTest::friendsBoxShowsOnlyServersWithFriends()
{
    BrowserFixture f;
    f.write(u"friends.txt"_qs, "*ranger*\n");
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);
    f.showActive();
    answerThree(f);
    const BrowserParts parts = f.parts();
    QCOMPARE(f.browser->filter()->rowCount(), 3);
    parts.friendsOnly->setChecked(true);
    QCOMPARE(shownAddresses(*f.browser), QStringList({kArena, kFort}));
    QTRY_COMPARE(parts.statusLine->text(), u"Showing 2 of 3 servers · 4 players"_qs);
    // A reply that brings a friend shows its server at once.
    f.source.answer({answeredRow(kQuiet, "Quiet", "e1m1", 1, 8, 10, {player("ranger")})});
    QTRY_COMPARE(f.browser->filter()->rowCount(), 3);
    f.browser->hide();

    FakeSource other;
    ServerBrowser next(other, *f.form, *f.editor);
    QVERIFY(BrowserParts(next).friendsOnly->isChecked());
}

// Equal on the sort column, a server with friends comes first, before the
// lower ping of equal players and before the order servers became known;
// by the Friends column, the most friends first.
void BrowserFriendsTest::friendsSortFirstWithinEqualSorts()
{
    BrowserFixture f;
    f.write(u"friends.txt"_qs, "Ranger\nBig Guy\nsomeone\n");
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);
    f.browser->refresh();
    const QString stranger = u"127.0.0.1:27013"_qs;
    f.source.list({stranger, kArena, kFort});  // the order they became known
    f.source.answer(
        {answeredRow(stranger, "Stranger", "dm4", 2, 16, 5, {player("nobody"), player("else")}),
         answeredRow(kArena, "Arena", "dm4", 2, 16, 20, {player("someone"), player("other")}),
         answeredRow(kFort, "Bravo Fort", "dm4", 2, 16, 60,
                     {player("Ranger"), player("Big Guy")})});
    ServerFilter& shown = *f.browser->filter();
    shown.sort(ServerListModel::Players, Qt::DescendingOrder);
    QCOMPARE(shownAddresses(*f.browser), QStringList({kArena, kFort, stranger}));
    shown.sort(ServerListModel::Map, Qt::AscendingOrder);
    QCOMPARE(shownAddresses(*f.browser), QStringList({kArena, kFort, stranger}));
    shown.sort(ServerListModel::Friends, Qt::DescendingOrder);
    QCOMPARE(shownAddresses(*f.browser), QStringList({kFort, kArena, stranger}));
}

// The Friends column is listed in the header's menu and hides as the others do.
void BrowserFriendsTest::friendsColumnHides()
{
    BrowserFixture f;
    QHeaderView* header = f.parts().serverView->horizontalHeader();
    std::unique_ptr<QMenu> menu(columnMenu(header, nullptr));
    QAction* friends = menu->actions().value(ServerListModel::Friends);
    QVERIFY(friends);
    QCOMPARE(friends->text(), u"Friends"_qs);
    QVERIFY(friends->isChecked());
    friends->trigger();
    QVERIFY(header->isSectionHidden(ServerListModel::Friends));
}

// The player's name goes on a line of its own after what the file held,
// comments and all; the marks follow at once.
void BrowserFriendsTest::addToFriendsWritesTheFile()
{
    BrowserFixture f;
    f.write(u"friends.txt"_qs, "# mates\r\nBig Guy");
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);
    answerThree(f);
    f.select(kArena);
    QCOMPARE(cell(*f.browser, kArena, ServerListModel::Friends), QString());
    const BrowserParts parts = f.parts();
    QVERIFY(!parts.addFriendAction->isEnabled());
    QVERIFY(parts.playerView->actions().contains(parts.addFriendAction));
    parts.playerView->setCurrentIndex(f.browser->players()->index(0, PlayerListModel::Name));
    QVERIFY(parts.addFriendAction->isEnabled());
    parts.addFriendAction->trigger();
    QCOMPARE(WorkFolder::read(u"friends.txt"_qs), QByteArray("# mates\r\nBig Guy\r\nsomeone\r\n"));
    QCOMPARE(cell(*f.browser, kArena, ServerListModel::Friends), u"someone"_qs);
    QCOMPARE(cell(*f.browser, kFort, ServerListModel::Friends), u"Big Guy"_qs);
    QCOMPARE(heardNames(*f.browser).value(0), u"someone (friend)"_qs);
    QTRY_VERIFY(parts.statusLine->text().endsWith(u" · someone added to your friends"_qs));
    QVERIFY(f.dialogs.empty());
}

void BrowserFriendsTest::addToFriendsTellsWhatItDid_data()
{
    QTest::addColumn<QByteArray>("playerName");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("friendsAfter");
    // The list is read again: Bob, written there meanwhile, is marked.
    QTest::newRow("already a friend")
        << QByteArray("RANGER") << false << u"RANGER is already one of your friends"_qs << QString()
        << u"RANGER, Bob"_qs;
    QTest::newRow("no line can hold it")
        << QByteArray("#hash") << false << QString()
        << u"#hash cannot be written as a line of friends.txt"_qs << QString();
    QTest::newRow("the file cannot be read")
        << QByteArray("Bob") << true << QString() << u"is not a regular file"_qs << QString();
}

// What was not added is told, and the file is left as it was.
void BrowserFriendsTest::addToFriendsTellsWhatItDid()
{
    QFETCH(QByteArray, playerName);
    QFETCH(bool, blocked);
    QFETCH(QString, status);
    QFETCH(QString, dialog);
    QFETCH(QString, friendsAfter);
    BrowserFixture f;
    if (blocked)
        f.blockWithDirectory(u"friends.txt"_qs);
    else
        f.write(u"friends.txt"_qs, "ranger\n");
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);
    f.dialogs.clear();
    f.browser->refresh();
    f.source.answer(
        {answeredRow(kFort, "Bravo Fort", "dm4", 2, 16, 60, {player(playerName), player("Bob")})});
    if (!blocked)
        f.write(u"friends.txt"_qs, "ranger\nBob\n");
    f.select(kFort);
    const BrowserParts parts = f.parts();
    parts.playerView->setCurrentIndex(f.browser->players()->index(0, PlayerListModel::Name));
    parts.addFriendAction->trigger();
    if (!blocked)
        QCOMPARE(WorkFolder::read(u"friends.txt"_qs), QByteArray("ranger\nBob\n"));
    QCOMPARE(cell(*f.browser, kFort, ServerListModel::Friends), friendsAfter);
    if (status.isEmpty()) {
        QCOMPARE(f.dialogs.size(), std::size_t(1));
        QVERIFY2(f.dialogs.front().text.contains(dialog), qPrintable(f.dialogs.front().text));
        QCOMPARE(f.dialogs.front().type, DialogType::Error);
    } else {
        QVERIFY(f.dialogs.empty());
        QTRY_VERIFY(parts.statusLine->text().endsWith(status));
    }
}

void BrowserFriendsTest::dialogSavesKeepingComments_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("CR LF kept") << QByteArray("# mates\r\nRanger\r\n\r\n# old\r\n")
                                << QByteArray("# mates\r\nRanger\r\n\r\n# old\r\nBig Guy\r\n");
    QTest::newRow("LF kept") << QByteArray("# mates\nRanger")
                             << QByteArray("# mates\nRanger\nBig Guy\n");
    QTest::newRow("a new file") << QByteArray() << QByteArray("Big Guy\r\n");
}

// Save writes the text as edited, comments and blank lines kept, in the
// file's own line ending; the interval goes to browser.ini; the window's
// marks follow the names saved.
void BrowserFriendsTest::dialogSavesKeepingComments()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    BrowserFixture f;
    if (!before.isEmpty())
        f.write(u"friends.txt"_qs, before);
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);
    answerThree(f);
    QCOMPARE(cell(*f.browser, kFort, ServerListModel::Friends),
             before.isEmpty() ? QString() : u"Ranger"_qs);
    NextDialog<FriendsDialog> answer([](FriendsDialog* dialog) {
        auto* minutes = dialog->findChild<QSpinBox*>(u"watchMinutes"_qs);
        QCOMPARE(minutes->value(), WatchTimer::kDefaultMinutes);
        QCOMPARE(minutes->minimum(), 1);
        QCOMPARE(minutes->maximum(), 60);
        minutes->setValue(12);
        auto* names = dialog->findChild<QPlainTextEdit*>(u"friendsEdit"_qs);
        QString text = names->toPlainText();
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            text += u'\n';
        names->setPlainText(text + u"Big Guy"_qs);
        pressSave(dialog);
    });
    f.parts().friendsButton->click();
    QVERIFY(answer.answered());
    QCOMPARE(WorkFolder::read(u"friends.txt"_qs), after);
    QCOMPARE(cell(*f.browser, kFort, ServerListModel::Friends),
             before.isEmpty() ? u"Big Guy"_qs : u"Ranger, Big Guy"_qs);
    f.browser.reset();  // the settings are written
    QCOMPARE(QSettings(ServerBrowser::settingsFile(), QSettings::IniFormat)
                 .value(u"friends/watchMinutes"_qs)
                 .toInt(),
             12);
}

void BrowserFriendsTest::dialogTellsAFileItCannotEdit_data()
{
    QTest::addColumn<bool>("directory");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no regular file") << true << u"friends.txt is not a regular file"_qs;
    QTest::newRow("a zero byte")
        << false << u"friends.txt has a zero byte on line 2; it cannot be edited here"_qs;
}

// A file the dialog cannot read whole is told there, is not editable and
// never written; the interval is still saved.
void BrowserFriendsTest::dialogTellsAFileItCannotEdit()
{
    QFETCH(bool, directory);
    QFETCH(QString, problem);
    BrowserFixture f;
    const QByteArray zero("Ranger\nBig\0Guy\n", 15);
    if (directory)
        f.blockWithDirectory(u"friends.txt"_qs);
    else
        f.write(u"friends.txt"_qs, zero);
    QString told;
    NextDialog<FriendsDialog> answer([&told](FriendsDialog* dialog) {
        const auto* label = dialog->findChild<QLabel*>(u"friendsProblem"_qs);
        told = label->isVisible() ? label->text() : QString();
        QVERIFY(dialog->findChild<QPlainTextEdit*>(u"friendsEdit"_qs)->isReadOnly());
        dialog->findChild<QSpinBox*>(u"watchMinutes"_qs)->setValue(30);
        pressSave(dialog);
    });
    f.browser->editFriends();
    QVERIFY(answer.answered());
    QVERIFY2(told.endsWith(problem), qPrintable(told));
    if (!directory)
        QCOMPARE(WorkFolder::read(u"friends.txt"_qs), zero);
    f.browser.reset();
    QCOMPARE(QSettings(ServerBrowser::settingsFile(), QSettings::IniFormat)
                 .value(u"friends/watchMinutes"_qs)
                 .toInt(),
             30);
}

// Each line's latest sighting from a real history file: a name and a part
// that match a player seen, in the window's reading; a name never seen.
void BrowserFriendsTest::dialogShowsLastSightings()
{
    BrowserFixture f;
    f.write(u"friends.txt"_qs, "# mates\nranger\n*guy*\nNobody\n");
    record(*f.browser, 3 * 3600 + 60,
           {answeredRow(kArena, "Arena", "dm2", 1, 8, 20, {player("Big Guy")})},
           {{kArena, "Big Guy"}});
    record(*f.browser, 2 * 3600 + 60,
           {answeredRow(kFort, "Bravo Fort", "dm4", 1, 16, 60, {player(kGoldRanger)})},
           {{kFort, kGoldRanger}});
    QStringList shown;
    NextDialog<FriendsDialog> answer([&shown](FriendsDialog* dialog) {
        QTRY_VERIFY(!lastSeenLines(dialog).join(u'\n').contains(u"asking"_qs));
        shown = lastSeenLines(dialog);
        dialog->reject();
    });
    f.parts().friendsButton->click();
    QVERIFY(answer.answered());
    QCOMPARE(shown, QStringList({u"ranger: 2 h ago on Bravo Fort"_qs, u"*guy*: 3 h ago on Arena"_qs,
                                 u"Nobody: not seen yet"_qs}));
    QVERIFY(QFileInfo::exists(ServerBrowser::historyFile()));
}

// The chart draws the selected server's own figures from the history file,
// for the span chosen, again after each refresh written; a server without
// history says so.
void BrowserFriendsTest::chartShowsTheSelectedServer()
{
    BrowserFixture f;
    record(*f.browser, 3 * 3600,
           {answeredRow(kFort, "Bravo Fort", "dm4", 7, 16, 60),
            answeredRow(kArena, "Arena", "dm2", 1, 16, 20)});
    record(*f.browser, 60, {answeredRow(kFort, "Bravo Fort", "dm4", 3, 16, 60)});
    answerThree(f);
    auto* chart = f.browser->findChild<PlayerChart*>(u"playerChart"_qs);
    QVERIFY(chart);
    const auto heard = [chart] {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(chart);
        return reader->text(QAccessible::Name) + u": "_qs + reader->text(QAccessible::Description);
    };
    f.select(kFort);
    QTRY_COMPARE(heard(), u"Players over the last 24 hours: most 7, now 3"_qs);
    f.select(kQuiet);
    QTRY_COMPARE(heard(), u"Players over the last 24 hours: no history yet"_qs);
    f.select(kFort);
    QTRY_COMPARE(heard(), u"Players over the last 24 hours: most 7, now 3"_qs);
    f.browser->findChild<QPushButton*>(u"weekSpan"_qs)->click();
    QTRY_COMPARE(heard(), u"Players over the last 7 days: most 7, now 3"_qs);
    record(*f.browser, 0, {answeredRow(kFort, "Bravo Fort", "dm4", 9, 16, 60)});
    QTRY_COMPARE(heard(), u"Players over the last 7 days: most 9, now 9"_qs);
    f.browser->findChild<QPushButton*>(u"daySpan"_qs)->click();
    QTRY_COMPARE(heard(), u"Players over the last 24 hours: most 9, now 9"_qs);
}

QTEST_MAIN(BrowserFriendsTest)
#include "tst_browser_friends.moc"
