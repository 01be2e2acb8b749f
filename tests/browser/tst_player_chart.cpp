// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The players chart: what it shows a screen reader, and the line drawn
// where the figures are (higher for more players, broken where history
// has none).
#include "browser/PlayerChart.h"

#include <QAccessible>
#include <QImage>
#include <QtTest>

namespace {

// A fixed moment serves both as the base of the points' times and as the chart's now, so ages come
// out the same whenever the tests run.
const QDateTime kNow = QDateTime(QDate(2026, 12, 19), QTime(20, 0), Qt::UTC);
const QColor kLine(255, 0, 0);

// (minutes before now, players) pairs.
using Figures = QList<QPair<int, int>>;

// Points keep the order given, unsorted, which the out-of-order case relies on.
std::vector<PlayerPoint> series(const Figures& figures)
{
    std::vector<PlayerPoint> points;
    for (const auto& [minutes, players] : figures)
        points.push_back({kNow.addSecs(-60 * qint64(minutes)), players});
    return points;
}

// The limits fit kLine and must change with it. They allow for slight blending at the edges, but a
// half blend with white, about (255, 127, 127), does not count.
bool isLine(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

// The columns that hold the line, and the highest row of it in each.
struct Drawn {
    QList<int> columns;
    QList<int> tops;
};

// Changes the chart's palette and size, then renders it without showing it. Columns are scanned
// left to right and each from the top down, so the first hit is the line's highest row there;
// columns ascend, and tops[i] belongs to columns[i]. Columns without the line are left out.
Drawn drawn(PlayerChart& chart)
{
    QPalette palette = chart.palette();
    palette.setColor(QPalette::Highlight, kLine);
    chart.setPalette(palette);
    chart.resize(400, 160);
    const QImage image = chart.grab().toImage();
    Drawn found;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (isLine(image.pixel(x, y))) {
                found.columns << x;
                found.tops << y;
                break;
            }
        }
    }
    return found;
}

}  // namespace

class PlayerChartTest : public QObject {
    Q_OBJECT

private slots:
    void shownToAScreenReader_data();
    void shownToAScreenReader();
    void nothingDrawnWithoutHistory();
    void moreIsHigher();
    void aGapBreaksTheLine();
};

void PlayerChartTest::shownToAScreenReader_data()
{
    QTest::addColumn<HistorySpan>("span");
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const QString day = QStringLiteral("Players over the last 24 hours");
    QTest::newRow("no history") << HistorySpan::Day << Figures{} << day
                                << QStringLiteral("no history yet");
    QTest::newRow("the most and the last") << HistorySpan::Day << Figures{{60, 12}, {10, 3}} << day
                                           << QStringLiteral("most 12, now 3");
    // The newest figure comes first and the list ends with 0, so "now 3" holds only if the latest
    // is picked by time, not by position.
    QTest::newRow("given out of order") << HistorySpan::Day << Figures{{10, 3}, {60, 12}, {30, 0}}
                                        << day << QStringLiteral("most 12, now 3");
    QTest::newRow("the last figure two hours old")
        << HistorySpan::Day << Figures{{120, 5}} << day << QStringLiteral("most 5, none lately");
    // 3000 minutes is 50 hours, beyond a day but within the week; a figure 60 minutes old still
    // counts as now here.
    QTest::newRow("the week, an hour's bucket ago")
        << HistorySpan::Week << Figures{{3000, 7}, {60, 2}}
        << QStringLiteral("Players over the last 7 days") << QStringLiteral("most 7, now 2");
}

void PlayerChartTest::shownToAScreenReader()
{
    QFETCH(HistorySpan, span);
    QFETCH(Figures, figures);
    QFETCH(QString, name);
    QFETCH(QString, description);
    PlayerChart chart;
    chart.setSeries(span, series(figures), kNow);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&chart);
    // Leaves the test on null, before the pointer is used below.
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::Chart);
    QCOMPARE(reader->text(QAccessible::Name), name);
    QCOMPARE(reader->text(QAccessible::Description), description);
}

void PlayerChartTest::nothingDrawnWithoutHistory()
{
    PlayerChart chart;
    chart.setSeries(HistorySpan::Day, {}, kNow);
    QVERIFY(drawn(chart).columns.isEmpty());
}

void PlayerChartTest::moreIsHigher()
{
    Figures rising;
    // Runs from 1425 minutes ago to now, 96 points; the division gives steps of eight equal
    // figures, from 0 up to 11.
    for (int quarter = 95; quarter >= 0; --quarter)
        rising.append({quarter * 15, (95 - quarter) / 8});
    PlayerChart chart;
    chart.setSeries(HistorySpan::Day, series(rising), kNow);
    const Drawn line = drawn(chart);
    // Also guards first() and last() below, which need a non-empty list.
    QVERIFY(line.columns.size() > 300);  // across nearly the whole plot
    // Image rows count downwards, so a higher figure has a smaller row number.
    QVERIFY(line.tops.first() > line.tops.last() + 80);
    // Read from right to left the rows may only grow or stay equal, so the flat steps pass.
    QVERIFY(std::is_sorted(line.tops.rbegin(), line.tops.rend()));  // never going down
}

void PlayerChartTest::aGapBreaksTheLine()
{
    Figures twoRuns;
    for (int minutes = 20 * 60; minutes >= 18 * 60; minutes -= 15)
        twoRuns.append({minutes, 6});
    for (int minutes = 4 * 60; minutes >= 2 * 60; minutes -= 15)
        twoRuns.append({minutes, 6});
    PlayerChart chart;
    chart.setSeries(HistorySpan::Day, series(twoRuns), kNow);
    const Drawn line = drawn(chart);
    QVERIFY(!line.columns.isEmpty());
    // Between the runs (18 h to 4 h ago) nothing is drawn at all: the
    // first column after the first run is far from the next one drawn.
    int widest = 0;
    // Neighbouring columns of an unbroken line differ by 1. The gap is 14 of 24 hours, at most
    // about 233 of the 400 pixels, so 150 leaves room for margins.
    for (qsizetype n = 1; n < line.columns.size(); ++n)
        widest = std::max(widest, line.columns[n] - line.columns[n - 1]);
    QVERIFY2(widest > 150, qPrintable(QString::number(widest)));
}

QTEST_MAIN(PlayerChartTest)
#include "tst_player_chart.moc"
