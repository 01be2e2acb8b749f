// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "about/TForm3.h"
#include "platform/Fonts.h"
#include "platform/TImage.h"
#include "platform/TLabel.h"
#include "platform/TPanel.h"
#include "platform/TTimer.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <memory>

// Checks the About window: the two arrows that move apart on a timer, closing and keys, the
// layout, the pictures and what a screen reader is told. QtTest calls init and cleanup around
// every test function and every data row, so each starts with a new form whose arrows are at rest.
// Functions ending in _data fill the table for the function of the same name. Some tests step the
// arrows by calling the timer's handler directly, while others show the window and wait for the
// real timer.
class Form3Test : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before init creates the first form, so that every form is built with the
    // substitutes in place.
    void initTestCase() { Fonts::installSubstitutes(); }
    void init() { form = std::make_unique<TForm3>(); }
    void cleanup() { form.reset(); }

    void arrowsAfterTicks_data();
    void arrowsAfterTicks();
    void cycleRepeatsEveryNineTicks();
    void timerRunsFromCreationWhileHidden();
    void closingStopsTheArrowsForGood();
    void keys_data();
    void keys();
    void window();
    void screenReaderReadsTheWindow();
    void controls_data();
    void controls();
    void arrowsFitTheirFixedSize();
    void linesStayInsideTheInnerPanel();
    void contactLinesUseNoRealAddress();
    void pictures_data();
    void pictures();

private:
    // Calls the handler directly, so a hundred steps need no waiting, and no event loop runs in
    // between to let the real timer add a step.
    void tick(int count)
    {
        for (int i = 0; i < count; ++i)
            form->TimerZTimer();
    }
    // Not a point on the screen: x holds the left arrow's x position and y holds the right
    // arrow's.
    QPoint arrows() const { return {form->Label6->x(), form->Label7->x()}; }

    // The search is recursive, so passing the form also finds labels nested inside its panels.
    static QList<TLabel*> labelsIn(const QWidget* parent)
    {
        return parent->findChildren<TLabel*>();
    }

    std::unique_ptr<TForm3> form;
};

void Form3Test::arrowsAfterTicks_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("step");

    // After n ticks of a cycle the arrows stand at 50 - n and 152 + n. The creation position
    // belongs to no later cycle, as the tenth tick goes to 49/153 and not back to 50/152.
    QTest::newRow("at creation") << 0 << 50 << 152 << 0;
    QTest::newRow("first tick") << 1 << 49 << 153 << 1;
    QTest::newRow("second tick") << 2 << 48 << 154 << 2;
    QTest::newRow("eighth tick keeps step 8") << 8 << 42 << 160 << 8;
    // The step returns to 0 while the arrows stay at their widest. The left one then starts at 41,
    // one pixel past the left picture's end at 40, and the right one ends at 161 + 38 = 199, one
    // pixel before the right picture at 200.
    QTest::newRow("ninth tick: widest, step reset") << 9 << 41 << 161 << 0;
    QTest::newRow("tenth tick jumps back to 49/153") << 10 << 49 << 153 << 1;
    QTest::newRow("end of second cycle") << 18 << 41 << 161 << 0;
    // 100 = 11 * 9 + 1, so this equals the first tick of a cycle.
    QTest::newRow("hundredth tick") << 100 << 49 << 153 << 1;
}

void Form3Test::arrowsAfterTicks()
{
    QFETCH(int, ticks);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, step);

    tick(ticks);
    QCOMPARE(form->Label6->x(), left);
    QCOMPARE(form->Label7->x(), right);
    QCOMPARE(int(form->ArrowStep), step);
    QCOMPARE(form->Label6->y(), 32);
    QCOMPARE(form->Label7->y(), 32);
}

// Over many cycles the arrows only ever take the nine positions of one
// cycle, always mirrored about the middle picture.
void Form3Test::cycleRepeatsEveryNineTicks()
{
    // Leaves the creation position, which the cycle never returns to, before recording.
    tick(1);
    QList<QPoint> firstCycle;
    for (int i = 0; i < 9; ++i) {
        firstCycle << arrows();
        // Mirrored arrows keep a constant sum: 50 + 152 = 202, which is the panel's width of 240
        // less one arrow's width of 38.
        QCOMPARE(form->Label6->x() + form->Label7->x(), 202);
        tick(1);
    }
    QCOMPARE(firstCycle.first(), QPoint(49, 153));
    QCOMPARE(firstCycle.last(), QPoint(41, 161));
    // The recording loop ended on the tenth tick, back at the first position, so index 0 lines up
    // with the current arrows. Thirty more cycles follow.
    for (int i = 0; i < 9 * 30; ++i) {
        QCOMPARE(arrows(), firstCycle[i % 9]);
        QVERIFY(form->ArrowStep <= 8);
        tick(1);
    }
}

void Form3Test::timerRunsFromCreationWhileHidden()
{
    QVERIFY(!form->isVisible());
    QVERIFY(form->TimerZ->Enabled());
    QCOMPARE(form->TimerZ->Interval(), 140);
    QCOMPARE(form->TimerZ->objectName(), QStringLiteral("TimerZ"));
    // One interval of 140 ms is enough in principle; the long timeout only allows for a slow
    // machine, as the wait ends with the first step.
    QTRY_VERIFY_WITH_TIMEOUT(form->Label6->x() != 50, 5000);
    QCOMPARE(form->Label6->x() + form->Label7->x(), 202);
}

void Form3Test::closingStopsTheArrowsForGood()
{
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Waits until the arrows have clearly left their creation position, so that a reset on closing
    // or reopening would show below.
    QTRY_VERIFY_WITH_TIMEOUT(form->ArrowStep >= 2, 5000);
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QVERIFY(!form->TimerZ->Enabled());

    // Taken after the close, so a step made while the window was closing does not count as a later
    // movement.
    const QPoint stopped = arrows();
    // The arrows step on a 140 ms timer: three steps' time must pass for
    // real to show that they no longer move.
    QTest::qWait(3 * 140);
    QCOMPARE(arrows(), stopped);

    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(3 * 140);  // as above: a timer started again would have stepped
    QVERIFY(!form->TimerZ->Enabled());
    // Showing the window again neither restarts the timer nor moves the arrows back.
    QCOMPARE(arrows(), stopped);
    QVERIFY(stopped != QPoint(50, 152));
}

void Form3Test::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");

    // Escape is the one key here that closes; the others guard against a default button or a
    // catch-all key handler.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << false;
    QTest::newRow("letter") << int(Qt::Key_Q) << false;
}

void Form3Test::keys()
{
    QFETCH(int, key);
    QFETCH(bool, closes);

    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::keyClick(form.get(), Qt::Key(key));
    QCOMPARE(form->isVisible(), !closes);
    // The timer follows the window: stopped when the key closed it, still running when it did not.
    QCOMPARE(form->TimerZ->Enabled(), !closes);
}

void Form3Test::window()
{
    QCOMPARE(form->objectName(), QStringLiteral("Form3"));
    QCOMPARE(form->windowTitle(), QStringLiteral("About..."));
    QCOMPARE(form->size(), QSize(248, 127));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(form->windowFlags().testFlag(Qt::Tool));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form->font().pixelSize(), 11);

    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Uses the available area, which leaves out panels and docks, rather than the whole screen.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Within the width of the window frame.
    const QPoint offCentre = form->geometry().center() - screenCentre;
    // On failure the message gives the measured offset, which a plain check would not show.
    QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
}

void Form3Test::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // width and height 0: sized to the text
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QColor>("colour");

    const QColor black(Qt::black);
    const QString sans = QStringLiteral("MS Sans Serif");
    const QString arial = QStringLiteral("Arial");
    // Names the row and fills its first column with the same text, then returns the row so that
    // the caller can append the remaining six columns.
    auto row = [](const char* name) -> QTestData& {
        return QTest::newRow(name) << QString::fromLatin1(name);
    };

    // Positions are relative to the parent named in the row. Panel2 at (1, 1) with 246 x 125
    // leaves one pixel of Panel1's 248 x 127 on every side.
    row("Panel1") << "Form3" << QRect(0, 0, 248, 127) << "" << sans << 11 << black;
    row("Panel2") << "Panel1" << QRect(1, 1, 246, 125) << "" << sans << 11 << black;
    row("Panel3") << "Panel2" << QRect(3, 3, 240, 118) << "" << sans << 11 << black;
    row("Label2") << "Panel3" << QRect(10, 2, 0, 0) << "Made by:" << arial << 11
                  << QColor(0, 128, 0);
    row("Label1") << "Panel3" << QRect(72, 2, 0, 0) << "" << arial << 11 << black;
    row("Image1") << "Panel3" << QRect(8, 32, 32, 33) << "" << sans << 11 << black;
    // The arrows get a fixed size: 50 + 38 = 88 leaves 16 pixels before the middle picture at 104,
    // which ends at 136, again 16 before the right arrow at 152.
    row("Label6") << "Panel3" << QRect(50, 32, 38, 32) << "<---" << sans << 27 << black;
    row("Image2") << "Panel3" << QRect(104, 32, 32, 32) << "" << sans << 11 << black;
    row("Label7") << "Panel3" << QRect(152, 32, 38, 32) << "--->" << sans << 27 << black;
    row("Image3") << "Panel3" << QRect(200, 32, 32, 32) << "" << sans << 11 << black;
    row("Label4") << "Panel3" << QRect(56, 78, 0, 0) << "" << sans << 11 << black;
    row("Label3") << "Panel3" << QRect(8, 84, 0, 0) << "E-Mail:" << sans << 11 << QColor(0, 0, 255);
    row("Label8") << "Panel3" << QRect(56, 90, 0, 0) << "" << sans << 11 << black;
    row("Label5") << "Panel3" << QRect(56, 102, 0, 0) << "" << sans << 11 << black;
}

// An empty caption in the table stands for a line whose text is ours to
// choose: it must merely be there.
void Form3Test::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, face);
    QFETCH(int, pixelSize);
    QFETCH(QColor, colour);

    auto* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    // findChild searches at any depth, so the direct parent is checked separately.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), geometry.topLeft());
    QCOMPARE(widget->font().family(), face);
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    // Null for panels and pictures, which have no caption or font colour to compare.
    auto* label = dynamic_cast<TLabel*>(widget);
    if (!geometry.size().isEmpty())
        QCOMPARE(widget->size(), geometry.size());
    // Must come before the caption check: the empty caption of a panel or picture row would
    // otherwise be read as a label that needs some text.
    if (!label)
        return;
    if (caption.isEmpty())
        QVERIFY(!label->Caption().trimmed().isEmpty());
    else
        QCOMPARE(label->Caption(), caption);
    QCOMPARE(label->fontColour(), colour);
    // A label sized to its text must be as wide as that text in its own font, whatever font the
    // system really supplies.
    if (geometry.size().isEmpty())
        QCOMPARE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->Caption()));
}

void Form3Test::arrowsFitTheirFixedSize()
{
    // These two labels do not grow with their text, so a wider substitute font would cut the
    // arrows off.
    for (TLabel* arrow : {form->Label6, form->Label7}) {
        const QFontMetrics metrics(arrow->font());
        QVERIFY2(metrics.horizontalAdvance(arrow->Caption()) <= arrow->width(),
                 qPrintable(arrow->objectName()));
        QVERIFY(metrics.height() <= arrow->height());
    }
}

void Form3Test::linesStayInsideTheInnerPanel()
{
    // The contents rectangle and the labels' geometry are both in Panel3's coordinates, as the
    // labels are its direct children, so they compare without mapping.
    const QRect inner = form->Panel3->contentsRect();
    for (TLabel* label : labelsIn(form->Panel3))
        QVERIFY2(inner.contains(label->geometry()), qPrintable(label->objectName()));
}

void Form3Test::contactLinesUseNoRealAddress()
{
    // The capture is the part after the @, up to the next space or @.
    const QRegularExpression address(QStringLiteral("[^\\s@]+@([^\\s@]+)"));
    int addresses = 0;
    for (TLabel* label : labelsIn(form.get())) {
        auto it = address.globalMatch(label->Caption());
        while (it.hasNext()) {
            const QString domain = it.next().captured(1);
            // The dot in the suffix matters: it admits subdomains but not another domain whose
            // name merely ends in the same letters.
            QVERIFY2(domain == QLatin1String("example.org")
                         || domain.endsWith(QLatin1String(".example.org")),
                     qPrintable(label->Caption()));
            ++addresses;
        }
    }
    // These two checks keep the loop from passing on nothing: it must have seen all eight labels
    // and at least one address.
    QCOMPARE(labelsIn(form.get()).size(), 8);
    QVERIFY(addresses >= 1);
    QVERIFY(form->Label1->Caption().contains(QLatin1String("Brannix")));
}

void Form3Test::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("left") << QStringLiteral("Image1");
    QTest::newRow("middle") << QStringLiteral("Image2");
    QTest::newRow("right") << QStringLiteral("Image3");
}

// Each picture is a 32 x 32 drawing whose corners are clear, so the panel
// shows through.
void Form3Test::pictures()
{
    QFETCH(QString, name);
    // The cast gives null both for a missing child and for one of another class, so the next check
    // covers the two cases.
    auto* image = dynamic_cast<TImage*>(form->findChild<QWidget*>(name));
    QVERIFY(image);
    const QImage picture = image->Picture().toImage();
    QCOMPARE(picture.size(), QSize(32, 32));
    QVERIFY(picture.hasAlphaChannel());
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(qAlpha(picture.pixel(corner)), 0);
    // Clear corners alone would also fit an empty picture, so more than 200 of the 1024 pixels
    // must be fully opaque.
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            opaque += qAlpha(picture.pixel(x, y)) == 255;
    QVERIFY(opaque > 200);
}

void Form3Test::screenReaderReadsTheWindow()
{
    // The form is never shown here, so its accessible description has to be there while it is
    // hidden. The interfaces belong to QAccessible and are not deleted by the test.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("About..."));
    // A sample of labels, with an arrow among them: its name must be the text it displays.
    for (TLabel* label : {form->Label1, form->Label2, form->Label5, form->Label6}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), label->displayText());
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(form->Image1)->role(), QAccessible::Graphic);
}

// The macro supplies main() with the application object that widgets need. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(Form3Test)
#include "tst_form3.moc"
