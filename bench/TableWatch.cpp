// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "bench/TableWatch.h"

#include <QAbstractProxyModel>
#include <QFile>
#include <QTableView>

// Times a server table as it fills and reads it back as shown. Where the view's model is a proxy,
// the signals are taken from its source, so that sorting and filtering neither hide answers nor
// delay them. Both signals lead to changed(), which counts an address once, at its first ping. The
// columns are looked up once, here, in the source model; the same numbers then serve the view's
// model, which must keep the columns in that order.
TableWatch::TableWatch(QTableView& view, const QElapsedTimer& since)
    : rows_(view.model()), data_(rows_), since_(since)
{
    if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(rows_))
        data_ = proxy->sourceModel();
    address_ = columnByHeader(*data_, QStringLiteral("Address"));
    players_ = columnByHeader(*data_, QStringLiteral("Players"));
    ping_ = columnByHeader(*data_, QStringLiteral("Ping"));
    connect(data_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (firstRow_ < 0)
                    firstRow_ = now();
                changed(first, last);
            });
    connect(data_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                changed(topLeft.row(), bottomRight.row());
            });
}

int columnByHeader(const QAbstractItemModel& model, const QString& headerStart)
{
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString().startsWith(headerStart))
            return c;
    return -1;
}

void TableWatch::changed(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (data_->index(row, ping_).data().toString().isEmpty())
            continue;
        const QString address = data_->index(row, address_).data().toString();
        // Addresses mark what has been counted, since a row's number can change and its ping can
        // be written again. A later ping for the same address leaves lastAnswer_ as it was.
        if (answered_.contains(address))
            continue;
        answered_.insert(address);
        lastAnswer_ = now();
        // A negative time means that none has come yet.
        if (firstAnswer_ < 0)
            firstAnswer_ = lastAnswer_;
    }
}

QString TableWatch::shown(int row, int column) const
{
    return rows_->index(row, column).data().toString();
}

int TableWatch::rows() const { return rows_->rowCount(); }

int TableWatch::players() const
{
    int sum = 0;
    for (int row = 0; row < rows(); ++row)
        sum += shown(row, players_).section(u'/', 0, 0).toInt();
    return sum;
}

bool TableWatch::writeRows(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    for (int row = 0; row < rows(); ++row) {
        const QString ping = shown(row, ping_);
        text +=
            shown(row, address_).toLatin1() + ' ' + (ping.isEmpty() ? "-" : ping.toLatin1()) + '\n';
    }
    return file.write(text) == text.size();
}
