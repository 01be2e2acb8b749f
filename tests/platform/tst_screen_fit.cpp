// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Where a resizable window goes on a screen, and header sections wide
// enough for their titles beside the sort arrow.
#include "platform/ScreenFit.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QtTest>

// Checks two helpers against fixed expectations. The table in fitted_data() feeds fitted(), which
// passes each row to fittedOnScreen() for one 800x500 screen and compares the rectangle that comes
// back. The last test needs no table: it narrows real header sections, lets
// fitSectionsToTheirTitles() widen them and asks the style itself how much room a title then has.
class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void fitted_data();
    void fitted();
    void sectionsShowTheirTitlesWithTheArrow();
};

void ScreenFitTest::fitted_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QRect>("fitted");
    const QMargins none;
    const QMargins openbox(1, 24, 1, 1);
    // 1600x1000 at the scale factor 2, as the window sees it: 800x500.
    QTest::newRow("too large at scale 2: 90%, centred")
        << QRect(0, 0, 760, 560) << QSize(300, 200) << none << false << QRect(40, 25, 720, 450);
    // The frame comes out of the 90% first: 720 - 1 - 1 = 718 and 450 - 24 - 1 = 425. The area
    // inside the frame is what gets centred, so y is (500 - 425) / 2 = 37.
    QTest::newRow("too large, with the frame inside too")
        << QRect(0, 0, 760, 560) << QSize(300, 200) << openbox << false << QRect(41, 37, 718, 425);
    QTest::newRow("small enough: its size, centred")
        << QRect(0, 0, 400, 300) << QSize(300, 200) << none << false << QRect(200, 100, 400, 300);
    QTest::newRow("placed and on screen: left alone")
        << QRect(10, 30, 400, 300) << QSize(300, 200) << openbox << true << QRect(10, 30, 400, 300);
    // The frame has to stay on screen too: x is 800 - 1 - 400 = 399 and y is 500 - 1 - 300 = 199.
    QTest::newRow("placed off the right and bottom: moved back")
        << QRect(700, 450, 400, 300) << QSize(300, 200) << openbox << true
        << QRect(399, 199, 400, 300);
    QTest::newRow("placed off the left and top: moved back")
        << QRect(-300, -100, 400, 300) << QSize(300, 200) << openbox << true
        << QRect(1, 24, 400, 300);
    // Only the size is cut to 90%. The position stays, as 5 + 720 and 5 + 450 still fit.
    QTest::newRow("a kept size far larger than the screen")
        << QRect(5, 5, 3000, 2000) << QSize(300, 200) << none << true << QRect(5, 5, 720, 450);
    // The minimum wins over the 90% limit of 720x450, and the result is centred with that larger
    // size.
    QTest::newRow("never smaller than the window's minimum")
        << QRect(0, 0, 760, 560) << QSize(750, 460) << none << false << QRect(25, 20, 750, 460);
}

void ScreenFitTest::fitted()
{
    QFETCH(QRect, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QMargins, frame);
    QFETCH(bool, placed);
    const QRect screen(0, 0, 800, 500);
    QTEST(fittedOnScreen(wanted, minimum, frame, screen, placed), "fitted");
}

// What the style leaves for a title beside the sort arrow holds the whole
// title, however narrow the section was set.
void ScreenFitTest::sectionsShowTheirTitlesWithTheArrow()
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({u"Server"_qs, u"Players"_qs, u"Ping (ms)"_qs});
    QHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.setSortIndicatorShown(true);
    header.setSectionResizeMode(0, QHeaderView::Stretch);
    header.resizeSection(1, 20);
    header.resizeSection(2, 20);
    fitSectionsToTheirTitles(header);
    // Section 0 is left out because it stretches, so its width follows the header and not its
    // title.
    for (int section = 1; section < 3; ++section) {
        QStyleOptionHeader option;
        option.initFrom(&header);
        // initFrom() fills in only what holds for the widget as a whole. The orientation, the
        // section's rectangle and the arrow must be set here, or the style would not take the
        // arrow's room off the label's width.
        option.state |= QStyle::State_Horizontal;
        option.rect = QRect(0, 0, header.sectionSize(section), header.sizeHint().height());
        option.sortIndicator = QStyleOptionHeader::SortDown;
        const QRect label =
            header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
        const QString title = model.headerData(section, Qt::Horizontal).toString();
        QVERIFY2(label.width() >= header.fontMetrics().horizontalAdvance(title), qPrintable(title));
    }
}

QTEST_MAIN(ScreenFitTest)
#include "tst_screen_fit.moc"
