// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/PlayerChart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Paints player counts against time. setSeries stores the span, the points in time order and the
// moment the chart ends at, then renews the screen reader's words and schedules a repaint. Each
// paint works out a new Frame from that state and the widget's size, and the axes, time labels and
// line all place themselves through its x and y, so they agree with each other. Ticks are chosen
// on the local clock, but positions are reckoned in seconds since the epoch.
constexpr qint64 kHour = 3600;
constexpr int kGap = 6;  // pixels between the labels and the plot

// Null for any other object lets Qt go on to its other factories.
QAccessibleInterface* chartInterface(const QString&, QObject* object)
{
    if (auto* chart = qobject_cast<PlayerChart*>(object))
        return new QAccessibleWidget(chart, QAccessible::Chart);
    return nullptr;
}

void installAccessible()
{
    // A static local is set once, so the factory is installed once however many charts are made.
    // The comma gives the initialiser a value, since installFactory returns nothing.
    static const bool installed = (QAccessible::installFactory(chartInterface), true);
    Q_UNUSED(installed);
}

int mostOf(const std::vector<PlayerPoint>& points)
{
    int most = 0;
    for (const PlayerPoint& point : points)
        most = std::max(most, point.players);
    return most;
}

// The first moment at or after `from` that the step divides in local time
// (a whole 6 hours of the clock, a midnight).
QDateTime firstTick(const QDateTime& from, HistorySpan span)
{
    const QDateTime local = from.toLocalTime();
    if (span == HistorySpan::Week) {
        const QDateTime midnight(local.date(), QTime(0, 0));
        // A start exactly on midnight is itself a tick; one at 15:20 waits for the next day's.
        return midnight < local ? midnight.addDays(1) : midnight;
    }
    QDateTime tick(local.date(), QTime(local.time().hour(), 0));
    // From 13:20 the tick begins at 13:00, which is too early, and moves on by hours through 14:00
    // to 18:00, the first that 6 divides.
    while (tick < local || tick.time().hour() % 6 != 0)
        tick = tick.addSecs(kHour);
    return tick;
}

QDateTime nextTick(const QDateTime& tick, HistorySpan span)
{
    // addDays keeps the clock time, so the week's ticks stay on midnight even when a clock change
    // makes a day 23 or 25 hours long.
    return span == HistorySpan::Week ? tick.addDays(1) : tick.addSecs(6 * kHour);
}

QString tickLabel(const QDateTime& tick, HistorySpan span)
{
    return QLocale(QLocale::English)
        .toString(tick, span == HistorySpan::Week ? u"ddd"_qs : u"HH:mm"_qs);
}

}  // namespace

// The scale of one paint, from times and counts to pixels. Both seconds and top are divisors and
// must not be 0.
struct PlayerChart::Frame {
    QRect plot;
    qint64 start = 0;  // seconds since the epoch at the left edge
    qint64 seconds = 1;
    int top = 4;  // the players at the top edge

    int x(const QDateTime& time) const
    {
        // Multiplied before dividing, in 64 bits: 21600 seconds into a span of 86400 on a plot 320
        // wide gives 80, where dividing first would give 0.
        return plot.left() + int((time.toSecsSinceEpoch() - start) * plot.width() / seconds);
    }
    // Pixel rows grow downwards, so the height is taken from the bottom: 3 players of 4 on a plot
    // 100 high sit 75 above it.
    int y(int players) const { return plot.bottom() - players * plot.height() / top; }
};

PlayerChart::PlayerChart(QWidget* parent) : QWidget(parent)
{
    installAccessible();
    setSeries(HistorySpan::Day, {}, QDateTime::currentDateTimeUtc());
}

QString PlayerChart::title(HistorySpan span)
{
    return span == HistorySpan::Day ? tr("Players over the last 24 hours")
                                    : tr("Players over the last 7 days");
}

QString PlayerChart::description(HistorySpan span, const std::vector<PlayerPoint>& points,
                                 const QDateTime& now)
{
    if (points.empty())
        return tr("no history yet");
    const PlayerPoint& last = points.back();
    // The last point is taken as the newest, so the points must come in time order. With a bucket
    // of 600 seconds, a figure 1199 seconds old is still "now" and one 1200 old is not.
    const bool recent = last.time.secsTo(now) < 2 * bucketSeconds(span);
    const QString lately = recent ? tr("now %1").arg(last.players) : tr("none lately");
    return tr("most %1, %2").arg(mostOf(points)).arg(lately);
}

void PlayerChart::setSeries(HistorySpan span, std::vector<PlayerPoint> points, const QDateTime& now)
{
    span_ = span;
    points_ = std::move(points);
    // description reads the last point as the newest and drawLine measures the gap between
    // neighbours, so both need this order.
    std::sort(points_.begin(), points_.end(),
              [](const PlayerPoint& a, const PlayerPoint& b) { return a.time < b.time; });
    now_ = now;
    setAccessibleName(title(span_));
    setAccessibleDescription(description(span_, points_, now_));
    update();
}

PlayerChart::Frame PlayerChart::frame() const
{
    const QFontMetrics metrics = fontMetrics();
    Frame frame;
    const int most = mostOf(points_);
    // Rounded up to an even number so that the middle label is whole: a most of 7 gives the labels
    // 0, 4 and 8. The floor of 4 also keeps y from dividing by 0 when there are no players.
    frame.top = std::max(4, most + most % 2);
    const int left = metrics.horizontalAdvance(QString::number(frame.top)) + kGap;
    // The left margin fits the top count, the half line above fits the upper half of its label,
    // and the space below holds the time labels.
    frame.plot = rect().adjusted(left, metrics.height() / 2, -kGap, -(metrics.height() + kGap));
    frame.seconds = spanSeconds(span_);
    // The right edge is the moment given to setSeries, not the clock at painting, so a repaint
    // alone does not shift the line.
    frame.start = now_.toSecsSinceEpoch() - frame.seconds;
    return frame;
}

void PlayerChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const Frame plot = frame();
    drawAxes(painter, plot);
    drawTimeLabels(painter, plot);
    if (points_.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(plot.plot, Qt::AlignCenter, tr("No history yet"));
        return;
    }
    drawLine(painter, plot);
}

void PlayerChart::drawAxes(QPainter& painter, const Frame& frame) const
{
    const QFontMetrics metrics = fontMetrics();
    for (int players : {0, frame.top / 2, frame.top}) {
        const int y = frame.y(players);
        painter.setPen(palette().color(QPalette::Midlight));
        painter.drawLine(frame.plot.left(), y, frame.plot.right(), y);
        painter.setPen(palette().color(QPalette::Text));
        const QRect label(0, y - metrics.height() / 2, frame.plot.left() - kGap / 2,
                          metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(players));
    }
}

void PlayerChart::drawTimeLabels(QPainter& painter, const Frame& frame) const
{
    const QFontMetrics metrics = fontMetrics();
    const QDateTime end = QDateTime::fromSecsSinceEpoch(frame.start + frame.seconds, Qt::UTC);
    const int baseline = frame.plot.bottom() + kGap / 2 + metrics.ascent();
    painter.setPen(palette().color(QPalette::Text));
    for (QDateTime tick = firstTick(QDateTime::fromSecsSinceEpoch(frame.start, Qt::UTC), span_);
         tick <= end; tick = nextTick(tick, span_)) {
        const int x = frame.x(tick);
        painter.drawLine(x, frame.plot.bottom(), x, frame.plot.bottom() + kGap / 2);
        const QString label = tickLabel(tick, span_);
        const int width = metrics.horizontalAdvance(label);
        // Centred on its tick but kept inside the widget. The inner max matters when the label is
        // wider than the widget: std::clamp needs an upper bound no lower than the lower one.
        painter.drawText(std::clamp(x - width / 2, 0, std::max(0, rect().width() - width)),
                         baseline, label);
    }
}

// Neighbouring buckets are joined; a missing bucket breaks the line, and a
// figure alone is a dot.
void PlayerChart::drawLine(QPainter& painter, const Frame& frame) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(QPalette::Highlight);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(colour);
    const qint64 bucket = bucketSeconds(span_);
    // Each turn takes one unbroken run, from first up to but not including end. With a bucket of
    // 600 seconds, points at 0, 600 and 1800 make a line of two and then a dot.
    for (std::size_t first = 0; first < points_.size();) {
        std::size_t end = first + 1;
        while (end < points_.size() && points_[end - 1].time.secsTo(points_[end].time) <= bucket)
            ++end;
        if (end - first == 1) {
            const QPoint at(frame.x(points_[first].time), frame.y(points_[first].players));
            painter.drawEllipse(at, 2, 2);
        } else {
            QPainterPath path(
                QPointF(frame.x(points_[first].time), frame.y(points_[first].players)));
            for (std::size_t n = first + 1; n < end; ++n)
                path.lineTo(frame.x(points_[n].time), frame.y(points_[n].players));
            // Stroked only: drawPath would also fill the shape under the line with the brush that
            // the dots need.
            painter.strokePath(path, painter.pen());
        }
        first = end;
    }
}
