// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/HistoryTypes.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <vector>

class History;
class PlayerChart;
class QPushButton;

// The selected server's players over the last 24 hours or the last 7
// days, with a switch between the two spans. History is asked again when
// the server or the span changes and whenever it has written a refresh;
// only the answer to the latest question is drawn.
class PlayerHistoryPane : public QWidget {
    Q_OBJECT

public:
    explicit PlayerHistoryPane(History& history, QWidget* parent = nullptr);

    // The server's row address; empty: none selected.
    void showServer(const QString& address);
    HistorySpan span() const { return span_; }
    void setSpan(HistorySpan span);
    // The span switches, in their tab order.
    QList<QWidget*> controls() const;

private:
    void ask();
    void draw(const QString& address, HistorySpan span, const std::vector<PlayerPoint>& points);

    History& history_;
    PlayerChart* chart_ = nullptr;
    QPushButton* day_ = nullptr;
    QPushButton* week_ = nullptr;
    QString address_;
    HistorySpan span_ = HistorySpan::Day;
    QDateTime askedAt_;
};
