// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/HistoryTypes.h"

#include <QDateTime>
#include <QWidget>

#include <vector>

// A server's players over the last 24 hours or 7 days, as history gives
// them (the most players of each bucket): a line over a time axis, broken
// where there is no figure (the program was not running), with the hours
// or days along the bottom and the player counts up the side. A screen
// reader finds it as a chart named "Players over the last 24 hours",
// described as "most 12, now 3".
class PlayerChart : public QWidget {
    Q_OBJECT

public:
    explicit PlayerChart(QWidget* parent = nullptr);

    void setSeries(HistorySpan span, std::vector<PlayerPoint> points, const QDateTime& now);

    QSize sizeHint() const override { return {360, 140}; }
    QSize minimumSizeHint() const override { return {160, 80}; }

    // The words a screen reader gets: "Players over the last 24 hours" and
    // "most 12, now 3" ("no history yet" without figures; "none lately"
    // when the last figure is older than two buckets).
    static QString title(HistorySpan span);
    static QString description(HistorySpan span, const std::vector<PlayerPoint>& points,
                               const QDateTime& now);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Frame;
    Frame frame() const;
    void drawAxes(QPainter& painter, const Frame& frame) const;
    void drawTimeLabels(QPainter& painter, const Frame& frame) const;
    void drawLine(QPainter& painter, const Frame& frame) const;

    HistorySpan span_ = HistorySpan::Day;
    std::vector<PlayerPoint> points_;
    QDateTime now_;
};
