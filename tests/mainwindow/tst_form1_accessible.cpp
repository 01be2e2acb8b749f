// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// What a screen reader learns of the main window, before and after a reply.
#include "mainwindow/PeerQuery.h"
#include "platform/TStringGrid.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QtTest>

namespace {

// Reads the main window through QAccessible, Qt's interface for assistive tools. One table-driven
// test takes the roles, names and descriptions of idle controls; the others look at the window,
// the gauge, the labels and the two grids. Three of them run a query against a UDP peer that
// answers with kReply, then compare the accessible state with what the window should show. Each
// test builds its own Form1Fixture, so no query carries over to the next.
const QByteArray kReply("\xff\xff\xff\xffn\\hostname\\Tom && <i>Jerry</i>\\maxclients\\16"
                        "\\map\\dm&3\\timelimit\\20\\fraglimit\\30\n"
                        "3 12 45 50 \"Player\" \"base\" 4 13\n");

// Finds a control by its object name, so the names used in the tests must follow those set on the
// form. Gives null when there is no such widget. The interface belongs to Qt's accessibility
// cache, and callers must not delete it.
QAccessibleInterface* of(const TForm1& form, const QString& name)
{
    auto* widget = form.findChild<QWidget*>(name);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

}  // namespace

class Form1AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void controlsHaveRolesAndNames_data();
    void controlsHaveRolesAndNames();
    void windowIsAFrameNamedByItsTitle();
    void gaugeReportsTheCountdown();
    void labelsReadTheReply();
    void gridsExposeCellsAndHeaders();
};

// QtTest pairs this with the test of the same name by the _data suffix and runs that test once for
// each row. Texts are compared letter by letter, so a text changed on the form must be changed
// here too.
void Form1AccessibleTest::controlsHaveRolesAndNames_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("addr") << "addr" << QAccessible::ComboBox << "QuakeWorld Server Address"
                          << "Enter adress... Or DoubleClick to Edit List";
    QTest::newRow("cp") << "cp" << QAccessible::EditableText << "Port"
                        << "Enter port...";
    QTest::newRow("BitBtn1") << "BitBtn1" << QAccessible::Button << "Info"
                             << "Press for looking...";
    QTest::newRow("BitBtn2") << "BitBtn2" << QAccessible::Button << "Edit Address List"
                             << "";
    QTest::newRow("Label1") << "Label1" << QAccessible::StaticText << "Port"
                            << "";
    QTest::newRow("Label3") << "Label3" << QAccessible::StaticText << "Timelimit:"
                            << "";
    QTest::newRow("map") << "map" << QAccessible::StaticText << "Map Name:"
                         << "";
    QTest::newRow("Label2") << "Label2" << QAccessible::StaticText << ""
                            << "Server Name";
    QTest::newRow("Gauge1") << "Gauge1" << QAccessible::ProgressBar << ""
                            << "";
    QTest::newRow("Image1") << "Image1" << QAccessible::Graphic << ""
                            << "DoubleClick to see About box...";
    QTest::newRow("StringGrid1") << "StringGrid1" << QAccessible::Table << ""
                                 << "Informatoin About Players";
}

void Form1AccessibleTest::controlsHaveRolesAndNames()
{
    QFETCH(QString, object);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    Form1Fixture f;
    QAccessibleInterface* iface = of(*f.form, object);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void Form1AccessibleTest::windowIsAFrameNamedByItsTitle()
{
    Form1Fixture f;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f.form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), f.form->Caption());
}

// queryPeer leaves the query waiting, so the gauge can be read in the middle of a countdown before
// the reply has to hide it.
void Form1AccessibleTest::gaugeReportsTheCountdown()
{
    Form1Fixture f;
    // Qt reports a widget as invisible while its window is not shown, so without this the first
    // check of the gauge would fail whatever the query does.
    f.form->Show();
    UdpPeer peer;
    QVERIFY(queryPeer(f, peer));
    QAccessibleInterface* gauge = of(*f.form, QStringLiteral("Gauge1"));
    QVERIFY(!gauge->state().invisible);
    QAccessibleValueInterface* value = gauge->valueInterface();
    QCOMPARE(value->maximumValue().toInt(), 200);
    QTRY_VERIFY(value->currentValue().toInt() > 0);
    peer.reply(kReply);
    // QTRY_VERIFY gives up after 5 s by default, while the countdown needs 201 ticks of 40 ms,
    // about 8 s. A gauge that goes in time was hidden by the reply, not by the timeout.
    QTRY_VERIFY(gauge->state().invisible);
}

void Form1AccessibleTest::labelsReadTheReply()
{
    Form1Fixture f;
    f.form->Show();
    // The window is already shown, so invisible here means that the labels themselves are hidden.
    for (const char* hidden : {"mapn", "fraglim", "tot"})
        QVERIFY2(of(*f.form, QString::fromLatin1(hidden))->state().invisible, hidden);
    UdpPeer peer;
    QVERIFY(queryAnswered(f, peer, kReply));
    // The names are the shown captions: "&&" reads as one "&", a lone "&"
    // marks a letter, and markup is only text.
    const QList<std::pair<const char*, QString>> shown = {
        {"Label2", QStringLiteral("Tom & <i>Jerry</i>")},
        {"mapn", QStringLiteral("dm3")},
        {"timelim", QStringLiteral("20")},
        {"fraglim", QStringLiteral("30")},
        {"tot", QStringLiteral(" 1 / 16")},
    };
    for (const auto& [name, text] : shown) {
        QAccessibleInterface* label = of(*f.form, QString::fromLatin1(name));
        QVERIFY2(!label->state().invisible, name);
        QCOMPARE(label->text(QAccessible::Name), text);
    }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f.form.get());
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("127.0.0.1:%1").arg(peer.port()));
}

// With the one player of kReply the grid has 2 rows and the accessible table has 1. Table cell (0,
// col) is grid cell (col, 1): the table takes the row first, the grid the column.
void Form1AccessibleTest::gridsExposeCellsAndHeaders()
{
    Form1Fixture f;
    f.form->Show();
    UdpPeer peer;
    QVERIFY(queryAnswered(f, peer, kReply));
    QAccessibleInterface* table = of(*f.form, QStringLiteral("StringGrid1"));
    QAccessibleTableInterface* players = table->tableInterface();
    QVERIFY(players);
    // Row 0 of the grid is its column header (the header cells among the
    // table's children; Qt leaks those a cell's columnHeaderCells() makes);
    // the cells below are the table's rows.
    const TStringGrid& grid = *f.form->StringGrid1;
    QCOMPARE(players->columnCount(), grid.ColCount());
    QCOMPARE(players->rowCount(), grid.RowCount() - 1);
    QStringList headers;
    for (int i = 0; i < table->childCount(); ++i)
        if (table->child(i)->role() == QAccessible::ColumnHeader)
            headers << table->child(i)->text(QAccessible::Name);
    QStringList row0;
    QStringList row1;
    for (int col = 0; col < grid.ColCount(); ++col) {
        row0 << grid.Cell(col, 0);
        row1 << grid.Cell(col, 1);
        QCOMPARE(players->cellAt(0, col)->text(QAccessible::Name), row1.last());
    }
    QCOMPARE(headers, row0);
    // Keeps the loop above from passing on two equally empty rows. It asks for a part of the text
    // because the grid pads its player cells with spaces.
    QVERIFY(players->cellAt(0, 4)->text(QAccessible::Name).contains(QStringLiteral("Player")));

    QAccessibleTableInterface* settings =
        of(*f.form, QStringLiteral("StringGrid2"))->tableInterface();
    QVERIFY(settings);
    QCOMPARE(settings->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("hostname"));
    // A cell keeps both ampersands, where the name of Label2 has one for the same value.
    QCOMPARE(settings->cellAt(0, 1)->text(QAccessible::Name),
             QStringLiteral("Tom && <i>Jerry</i>"));
}

QTEST_MAIN(Form1AccessibleTest)
#include "tst_form1_accessible.moc"
