// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSortFilterProxyModel>

// The browser's order and filters over the server list. Players and ping
// sort as numbers (equal players: the lower ping first); a server without
// a status reply sorts last in either order. The text filter matches the
// name, map, address and player names, ignoring case. "Hide empty" and a
// maximum ping also hide the servers that did not answer, whose players
// and ping are not known.
class ServerFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ServerFilter(QObject* parent = nullptr);

    void setText(const QString& text);
    void setHideEmpty(bool hide);
    void setHideFull(bool hide);
    void setMaxPingMs(int ms);  // 0: any ping
    void setShowOwn(bool show);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool matchesText(int sourceRow) const;
    bool passesNumbers(int sourceRow) const;
    void refilter();

    QString text_;
    bool hideEmpty_ = false;
    bool hideFull_ = false;
    int maxPingMs_ = 0;
    bool showOwn_ = false;
};
