// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// What a screen reader learns of the painted controls and the windows.
#include "platform/TForm.h"
#include "platform/TGauge.h"
#include "platform/TImage.h"
#include "platform/TLabel.h"
#include "platform/TPopupMenu.h"
#include "platform/TStatusBar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QtTest>

#include <memory>

namespace {

// Stops the whole run through qFatal when an object has no interface, so callers can use the
// result without a null check. Qt keeps ownership of the interface, so it must not be deleted.
QAccessibleInterface* of(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface");
    return iface;
}

}  // namespace

// Builds one control or window per test, fetches its interface with of() and asks that interface
// what a screen reader would ask. Several tests keep the same interface while they change the
// control, so the answers have to follow the control's present state and not the state at the time
// of the query.
class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void labelIsNamedByItsShownCaption_data();
    void labelIsNamedByItsShownCaption();
    void hiddenLabelIsInvisible();
    void gaugeIsAProgressBarWithItsRange();
    void pictureIsAGraphicDescribedByItsHint();
    void statusBarIsNamedByItsText();
    void windowsAreNamedByTheirTitle_data();
    void windowsAreNamedByTheirTitle();
    void openPopupMenuIsAChildOfItsWindow();
};

void AccessibleTest::labelIsNamedByItsShownCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Map Name:"
                           << "Map Name:";
    // One ampersand marks the next letter and is left out of the name; a doubled one stands for a
    // single real ampersand.
    QTest::newRow("marked letter") << "&Deleted"
                                   << "Deleted";
    QTest::newRow("double ampersand") << "Tom && Jerry"
                                      << "Tom & Jerry";
    QTest::newRow("markup stays text") << "<b>x</b>"
                                       << "<b>x</b>";
    QTest::newRow("empty") << ""
                           << "";
}

void AccessibleTest::labelIsNamedByItsShownCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QWidget parent;
    // Starting with another caption proves that the name follows setCaption(), even in the empty
    // row, where a label that never had a caption would pass as well.
    TLabel label(&parent, QStringLiteral("Label1"), 0, 0, QStringLiteral("first"));
    QAccessibleInterface* iface = of(&label);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("first"));
    label.setCaption(caption);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void AccessibleTest::hiddenLabelIsInvisible()
{
    QWidget parent;
    TLabel label(&parent, QStringLiteral("tot"), 0, 0, QStringLiteral(" 1 / 16"));
    // A child of a window that is not shown counts as invisible itself, so the parent has to be
    // shown before hide() can make the difference.
    parent.show();
    QVERIFY(!of(&label)->state().invisible);
    label.hide();
    QVERIFY(of(&label)->state().invisible);
}

void AccessibleTest::gaugeIsAProgressBarWithItsRange()
{
    QWidget parent;
    // The last two arguments are the range, 0 to 200, and the progress starts at the lower end.
    TGauge gauge(&parent, QStringLiteral("Gauge1"), 0, 0, 100, 4, 0, 200);
    QAccessibleInterface* iface = of(&gauge);
    QCOMPARE(iface->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 200);
    QCOMPARE(value->currentValue().toInt(), 0);
    gauge.setProgress(37);
    QCOMPARE(value->currentValue().toInt(), 37);
    gauge.setProgress(500);  // kept within the range
    QCOMPARE(value->currentValue().toInt(), 200);
    value->setCurrentValue(5);  // a reader cannot move it
    // Still the 200 left by the clamped call above; a write that got through would give 5.
    QCOMPARE(gauge.Progress(), 200);
}

void AccessibleTest::pictureIsAGraphicDescribedByItsHint()
{
    QWidget parent;
    TImage image(&parent, QStringLiteral("Image1"), 0, 0);
    // The hint is set as an ordinary tool tip, and the interface has to offer it as the
    // description, not as the name.
    image.setToolTip(QStringLiteral("DoubleClick to see About box..."));
    QAccessibleInterface* iface = of(&image);
    QCOMPARE(iface->role(), QAccessible::Graphic);
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("DoubleClick to see About box..."));
}

void AccessibleTest::statusBarIsNamedByItsText()
{
    QWidget parent;
    TStatusBar bar(&parent, QStringLiteral("StatusBar1"), 0, 0, 200, 19);
    QAccessibleInterface* iface = of(&bar);
    QCOMPARE(iface->role(), QAccessible::StatusBar);
    QCOMPARE(iface->text(QAccessible::Name), QString());
    // The lone ampersand must survive: status text has no marked letters, unlike a label's
    // caption.
    bar.setSimpleText(QStringLiteral("a & b Added..."));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("a & b Added..."));
}

void AccessibleTest::windowsAreNamedByTheirTitle_data()
{
    QTest::addColumn<BorderStyle>("border");
    QTest::addColumn<QAccessible::Role>("role");
    // The border style alone decides the role here: a single border makes a window, a tool window
    // border a dialog.
    QTest::newRow("main window") << BorderStyle::Single << QAccessible::Window;
    QTest::newRow("tool window") << BorderStyle::ToolWindow << QAccessible::Dialog;
}

void AccessibleTest::windowsAreNamedByTheirTitle()
{
    QFETCH(BorderStyle, border);
    QFETCH(QAccessible::Role, role);
    TForm form(QStringLiteral("Form9"), QStringLiteral("A & B"), 100, 50, border);
    QAccessibleInterface* iface = of(&form);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("A & B"));
    // A new title must reach the interface that was fetched before the change.
    form.setCaption(QStringLiteral("127.0.0.1:27500"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("127.0.0.1:27500"));
}

void AccessibleTest::openPopupMenuIsAChildOfItsWindow()
{
    TForm form(QStringLiteral("Form9"), QStringLiteral("Main"), 100, 50, BorderStyle::Single);
    TLabel label(&form, QStringLiteral("Label1"), 0, 0, QStringLiteral("x"));
    auto* menu = new TPopupMenu(&form, QStringLiteral("PopupMenu1"));
    for (const char* item : {"About", "ListEditor", "Exit"})
        menu->addItem(QString(), QString::fromLatin1(item), {});
    form.Show();
    QAccessibleInterface* window = of(&form);
    // The form may have other accessible children, so the count with the menu closed is the base
    // for the checks below. The open menu is expected right after them, at index closed.
    const int closed = window->childCount();
    QCOMPARE(window->indexOfChild(of(menu)), -1);

    menu->popup(form.mapToGlobal(QPoint(10, 10)));
    // Showing a popup can take some turns of the event loop, so this waits instead of checking
    // once.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(window->childCount(), closed + 1);
    QAccessibleInterface* popup = window->child(closed);
    QVERIFY(popup);
    QCOMPARE(popup->object(), menu);
    QCOMPARE(popup->role(), QAccessible::PopupMenu);
    // child() and indexOfChild() must agree, or a reader that walks up from the menu and down
    // again would land elsewhere.
    QCOMPARE(window->indexOfChild(popup), closed);
    QCOMPARE(popup->childCount(), 3);
    QStringList items;
    for (int i = 0; i < popup->childCount(); ++i) {
        QCOMPARE(popup->child(i)->role(), QAccessible::MenuItem);
        items << popup->child(i)->text(QAccessible::Name);
    }
    QCOMPARE(items, QStringList({u"About"_qs, u"ListEditor"_qs, u"Exit"_qs}));
    // One past the last child has to give null, even while the popup takes up the extra place.
    QCOMPARE(window->child(closed + 1), nullptr);

    // Hiding the menu must take it out of the tree again, with the menu object still alive.
    menu->hide();
    QCOMPARE(window->childCount(), closed);
}

QTEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
