// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The pop-up menu's choice between the code page and the game's own
// character set for the text a server sent.
#include "core/CodePage.h"
#include "mainwindow/PeerQuery.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "platform/TPopupMenu.h"
#include "platform/TStringGrid.h"

#include <QAccessible>
#include <QtTest>

namespace {

// A hostname, a settings value, the frag limit and a player name in the
// game's character set: gold brackets, digits, dots and the second colour.
const QByteArray kHostname("\x10\xd1\xf7\x11 Arena\x87");
const QByteArray kAdmin("\xc2\xef\xf3\xf3\x1c\x12");
const QByteArray kName("\x10\xf4\xe8\xe5\x11\x1c\xce\xe5\xd7");
const QByteArray kReply = "\xff\xff\xff\xffn\\hostname\\" + kHostname + "\\*admin\\" + kAdmin
                          + "\\maxclients\\8\\map\\dm\x94\\timelimit\\20\\fraglimit\\\xb3\xb0\n"
                            "3 12 45 50 \""
                          + kName + "\" \"base\" 4 13\n";

QString codePage(const QByteArray& bytes)
{
    return CodePage::toUnicode(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// What a screen reader reads of the server name and the first player's name.
QStringList readAloud(const TForm1& w)
{
    QAccessibleTableInterface* players =
        QAccessible::queryAccessibleInterface(w.StringGrid1)->tableInterface();
    return {QAccessible::queryAccessibleInterface(w.Label2)->text(QAccessible::Name),
            players->cellAt(0, 4)->text(QAccessible::Name)};
}

QString playerCell(const QString& name) { return (u" \""_qs + name + u'"').leftJustified(21); }

// What the window shows of the reply's server text, in one list.
QStringList shownServerText(const TForm1& w)
{
    return {w.Label2->displayText(),        w.mapn->displayText(),
            w.timelim->displayText(),       w.fraglim->displayText(),
            w.StringGrid2->shownCell(1, 1), w.StringGrid2->shownCell(1, 2),
            w.StringGrid1->shownCell(4, 1)};
}

const QStringList kCodePageReading = {
    codePage(kHostname),        u"dm\u201d"_qs,      u"20"_qs,
    u"\u00b3\u00b0"_qs,         codePage(kHostname), codePage(kAdmin),
    playerCell(codePage(kName))};
const QStringList kGameReading = {u"[Qw] Arena#"_qs,
                                  u"dm2"_qs,
                                  u"20"_qs,
                                  u"30"_qs,
                                  u"[Qw] Arena#"_qs,
                                  u"Boss\u20220"_qs,
                                  playerCell(u"[the]\u2022NeW"_qs)};

// What the choice must leave alone.
QStringList fixedTexts(const TForm1& w)
{
    return {w.Caption(),
            w.addr->Text(),
            w.cp->Text(),
            w.tot->displayText(),
            w.StringGrid1->shownCell(4, 0),
            w.StringGrid2->shownCell(1, 0),
            w.Label3->displayText(),
            w.map->displayText()};
}

}  // namespace

class Form1ReadingTest : public QObject {
    Q_OBJECT

private slots:
    void choiceSitsBeforeExitUnchecked();
    void toggleRereadsTheShownReply();
    void newQueryKeepsTheChoice();
};

void Form1ReadingTest::choiceSitsBeforeExitUnchecked()
{
    Form1Fixture f;
    QStringList items;
    for (const QAction* action : f.form->PopupMenu1->actions())
        items << (action->isSeparator() ? u"-"_qs : action->text());
    QCOMPARE(items, QStringList({u"About"_qs, u"ListEditor"_qs, u"Server Browser"_qs, u"Join"_qs,
                                 u"-"_qs, u"QuakeWorld Characters"_qs, u"-"_qs, u"Exit"_qs}));
    QVERIFY(f.form->QuakeWorldCharacters1->isCheckable());
    QVERIFY(!f.form->QuakeWorldCharacters1->isChecked());
}

void Form1ReadingTest::toggleRereadsTheShownReply()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    QVERIFY(queryAnswered(f, peer, kReply));
    QCOMPARE(shownServerText(w), kCodePageReading);
    QCOMPARE(w.StringGrid2->Cell(1, 1), codePage(kHostname));
    const QStringList fixed = fixedTexts(w);

    w.QuakeWorldCharacters1->trigger();
    QVERIFY(w.QuakeWorldCharacters1->isChecked());
    QCOMPARE(shownServerText(w), kGameReading);
    QCOMPARE(fixedTexts(w), fixed);
    QCOMPARE(readAloud(w), QStringList({kGameReading[0], kGameReading[6]}));
    // The grid's view shows the reading too, and the stored reply is untouched.
    const QAbstractItemModel* players = w.StringGrid1->model();
    QCOMPARE(players->data(players->index(0, 4)).toString(), playerCell(u"[the]\u2022NeW"_qs));
    QCOMPARE(w.StringGrid1->Cell(4, 1), playerCell(codePage(kName)));

    w.QuakeWorldCharacters1->trigger();
    QCOMPARE(shownServerText(w), kCodePageReading);
    QCOMPARE(fixedTexts(w), fixed);
    QCOMPARE(readAloud(w), QStringList({kCodePageReading[0], kCodePageReading[6]}));
    w.QuakeWorldCharacters1->trigger();
    QCOMPARE(shownServerText(w), kGameReading);

    QCOMPARE(peer.receive(200), std::nullopt);  // toggling sent no new query
    QVERIFY(f.dialogs.empty());
}

void Form1ReadingTest::newQueryKeepsTheChoice()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    w.QuakeWorldCharacters1->trigger();
    UdpPeer peer;
    QVERIFY(queryAnswered(f, peer, kReply));
    QCOMPARE(shownServerText(w), kGameReading);

    w.BitBtn1->Click();
    QVERIFY(peer.receive().has_value());
    QVERIFY(w.Label2->isHidden());
    QCOMPARE(w.StringGrid1->shownCell(4, 1), QString());
    peer.reply(kReply);
    QTRY_VERIFY(!w.tot->isHidden());
    QCOMPARE(shownServerText(w), kGameReading);
    QVERIFY(w.QuakeWorldCharacters1->isChecked());
}

QTEST_MAIN(Form1ReadingTest)
#include "tst_form1_reading.moc"
