// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

class QAbstractItemModel;
class QTableView;

// The column whose header text starts so, or -1.
int columnByHeader(const QAbstractItemModel& model, const QString& headerStart);

// What a table of servers shows, read through the view's public model
// alone (its Address, Players and Ping columns, found by their headers):
// when the first row came, when rows got their first ping, and every row
// as shown. A row with a ping is an answered server.
class TableWatch : public QObject {
public:
    // Times count from `since`, which the caller starts.
    TableWatch(QTableView& view, const QElapsedTimer& since);

    double firstRowMs() const { return firstRow_; }
    double firstAnswerMs() const { return firstAnswer_; }
    double lastAnswerMs() const { return lastAnswer_; }
    int answered() const { return int(answered_.size()); }

    int rows() const;
    int players() const;  // the sum of the Players column's first numbers
    // "ADDRESS PING" a row, in the order shown ("-" for no ping); false
    // when the file could not be written.
    bool writeRows(const QString& path) const;

private:
    QString shown(int row, int column) const;
    void changed(int first, int last);
    double now() const { return double(since_.nsecsElapsed()) / 1e6; }

    const QAbstractItemModel* rows_;  // the view's model
    const QAbstractItemModel* data_;  // what it sorts and filters, where it is a proxy
    const QElapsedTimer& since_;
    int address_, players_, ping_;
    double firstRow_ = -1, firstAnswer_ = -1, lastAnswer_ = -1;
    QSet<QString> answered_;
};
