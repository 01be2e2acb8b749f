// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class ServerFilter;
class ServerListModel;

// The filters on the mod, the mode and the password, a row below the others:
// two lists of the values the servers show ("any" first) and "No
// password". A value chosen stays in its list while no server shows it.
// The controls are named modFilter, modeFilter and noPassword.
class TraitFilterRow : public QWidget {
    Q_OBJECT

public:
    TraitFilterRow(const ServerListModel& servers, ServerFilter& filter, QWidget* parent);

    // The controls in their tab order.
    QList<QWidget*> controls() const;
    // The values seen, or the reading, changed: the lists follow.
    void updateLists();

private:
    void fill(QComboBox* list, const QList<QByteArray>& seen);

    const ServerListModel& servers_;
    QComboBox* mod_ = nullptr;
    QComboBox* mode_ = nullptr;
    QCheckBox* noPassword_ = nullptr;
};
