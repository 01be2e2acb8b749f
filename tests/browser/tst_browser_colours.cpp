// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The players' colours: the game's palette for 0-13, the number otherwise;
// the Player dialog offers the same shades.
#include "browser/PlayerColours.h"
#include "browser/PlayerDialog.h"
#include "browser/PlayerListModel.h"
#include "serverlist/Rows.h"

#include <QComboBox>
#include <QtTest>

namespace {

// The game's shirt and pants colours 0-13, as its palette has them.
const char* const kShades[] = {"#7b7b7b", "#533b1b", "#4f4f73", "#373707", "#470000",
                               "#5f4707", "#8f4333", "#7f533f", "#573743", "#5f333f",
                               "#6b5747", "#2f4337", "#7b6307", "#2f2f7f"};

// The colour a choice's swatch is filled with; invalid without a swatch.
QColor swatchOf(const QComboBox& box, int index)
{
    // An entry without an icon gives a null QIcon, which becomes the invalid QColor that callers
    // test with isValid().
    const QIcon icon = box.itemIcon(index);
    // The middle pixel of the 16 by 16 picture stands for the fill, so a border drawn at the edge
    // would not disturb the comparison.
    return icon.isNull() ? QColor() : icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

}  // namespace

// QtTest pairs each slot with the one of the same name ending in _data and runs it once per row
// added there; the dialog test has no such partner and runs once.
class BrowserColoursTest : public QObject {
    Q_OBJECT

private slots:
    void palette_data();
    void palette();
    void swatchesInThePlayerList_data();
    void swatchesInThePlayerList();
    void swatchesInThePlayerDialog();
};

void BrowserColoursTest::palette_data()
{
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("expected");  // empty: no colour
    for (int colour = 0; colour < 14; ++colour)
        QTest::addRow("%d", colour) << colour << QString::fromLatin1(kShades[colour]);
    // -1 and 14 lie directly outside the two ends of the palette, where an off-by-one in the range
    // check would show.
    for (int colour : {-1, 14, 15, 255, 100000})
        QTest::addRow("%d is out of range", colour) << colour << QString();
}

void BrowserColoursTest::palette()
{
    QFETCH(int, colour);
    QFETCH(QString, expected);
    const std::optional<QColor> shade = playerColour(colour);
    // For 14 the expected text is empty, so has_value() must be false; for 4 it is "#470000", so a
    // colour must come back.
    QCOMPARE(shade.has_value(), !expected.isEmpty());
    // QColor::name() writes lower-case #rrggbb, so the shades in the table must be lower case too.
    if (shade)
        QCOMPARE(shade->name(), expected);
}

void BrowserColoursTest::swatchesInThePlayerList_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // The swatch columns hold a QVariant so that an empty one can stand for a cell without any
    // decoration.
    QTest::addColumn<QVariant>("topSwatch");
    QTest::addColumn<QString>("topText");
    QTest::addColumn<QVariant>("bottomSwatch");
    QTest::addColumn<QString>("bottomText");

    // Entries 4 and 13 of the shades above, written as numbers; a cell with a swatch is expected
    // to show no text.
    QTest::newRow("both in the palette") << 4 << 13 << QVariant(QColor(0x470000)) << QString()
                                         << QVariant(QColor(0x2f2f7f)) << QString();
    // 16 has no shade, so its cell has no swatch and shows the number as text instead.
    QTest::newRow("one out of range")
        << 0 << 16 << QVariant(QColor(0x7b7b7b)) << QString() << QVariant() << u"16"_qs;
    QTest::newRow("negative") << -3 << 1 << QVariant() << u"-3"_qs << QVariant(QColor(0x533b1b))
                              << QString();
}

void BrowserColoursTest::swatchesInThePlayerList()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    // The model is handed the function that turns a name's bytes into text; Latin-1 is enough for
    // the plain name used here.
    PlayerListModel model([](const QByteArray& bytes) { return QString::fromLatin1(bytes); });
    model.setPlayers({player("Ranger", top, bottom)});
    const QModelIndex topCell = model.index(0, PlayerListModel::Top);
    const QModelIndex bottomCell = model.index(0, PlayerListModel::Bottom);
    // QTEST compares with the named column of the current data row, so the four expected values
    // need no QFETCH.
    QTEST(topCell.data(Qt::DecorationRole), "topSwatch");
    QTEST(topCell.data().toString(), "topText");
    QTEST(bottomCell.data(Qt::DecorationRole), "bottomSwatch");
    QTEST(bottomCell.data().toString(), "bottomText");
    // A screen reader hears the number either way.
    QVERIFY(topCell.data(Qt::AccessibleTextRole).toString().startsWith(QString::number(top)));
    QCOMPARE(model.index(0, PlayerListModel::Name).data().toString(), u"Ranger"_qs);
    // Frags, time and ping are not passed to player() above: 7, 12 and 25 have to agree with the
    // values it fills in itself.
    QCOMPARE(model.index(0, PlayerListModel::Frags).data().toInt(), 7);
    QCOMPARE(model.index(0, PlayerListModel::Time).data().toInt(), 12);
    QCOMPARE(model.index(0, PlayerListModel::Ping).data().toInt(), 25);
}

// "Not set", then every colour of the game as its number and its shade;
// the profile's colours chosen as the dialog opens, and what is chosen
// comes back.
void BrowserColoursTest::swatchesInThePlayerDialog()
{
    PlayerProfile profile;
    // Only the top colour is set, so one dialog covers both a chosen colour and an unset one.
    profile.topColour = 4;
    PlayerDialog dialog(profile);
    auto* top = dialog.findChild<QComboBox*>(u"topColour"_qs);
    auto* bottom = dialog.findChild<QComboBox*>(u"bottomColour"_qs);
    // Leaves the test here if either box is missing, before the loop dereferences them.
    QVERIFY(top && bottom);
    for (QComboBox* box : {top, bottom}) {
        // "Not set" and the 14 colours make 15 entries, which puts colour n at index n + 1.
        QCOMPARE(box->count(), 15);
        QCOMPARE(box->itemText(0), u"Not set"_qs);
        QVERIFY(!swatchOf(*box, 0).isValid());
        for (int colour = 0; colour < 14; ++colour) {
            QCOMPARE(box->itemText(colour + 1), QString::number(colour));
            QCOMPARE(swatchOf(*box, colour + 1).name(), QString::fromLatin1(kShades[colour]));
        }
    }
    QCOMPARE(top->currentText(), u"4"_qs);
    QCOMPARE(bottom->currentIndex(), 0);
    // The dialog is neither shown nor accepted: profile() is expected to reflect what the boxes
    // hold at the time of the call.
    QCOMPARE(dialog.profile().topColour, std::optional<int>(4));
    QCOMPARE(dialog.profile().bottomColour, std::nullopt);
    // Swaps the two cases: index 14 on the bottom box must read back as colour 13, and index 0 on
    // the top box must drop the 4 it opened with.
    bottom->setCurrentIndex(14);
    top->setCurrentIndex(0);
    QCOMPARE(dialog.profile().bottomColour, std::optional<int>(13));
    QCOMPARE(dialog.profile().topColour, std::nullopt);
}

QTEST_MAIN(BrowserColoursTest)
#include "tst_browser_colours.moc"
