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
// password". A value chosen stays in its list while no server shows it,
// and a value kept from an earlier run can be chosen before any does.
// The controls are named modFilter, modeFilter and noPassword; the
// properties are what the window keeps of them.
class TraitFilterRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QByteArray mod READ mod WRITE chooseMod)
    Q_PROPERTY(QByteArray mode READ mode WRITE chooseMode)
    Q_PROPERTY(bool noPassword READ noPassword WRITE setNoPassword)

public:
    TraitFilterRow(const ServerListModel& servers, ServerFilter& filter, QWidget* parent);

    // The controls in their tab order.
    QList<QWidget*> controls() const;
    // The values seen, or the reading, changed: the lists follow.
    void updateLists();

    // The values chosen, empty for "any". A value longer than any server
    // could show is refused, leaving the choice as it was.
    QByteArray mod() const;
    QByteArray mode() const;
    void chooseMod(const QByteArray& mod);
    void chooseMode(const QByteArray& mode);
    bool noPassword() const;
    void setNoPassword(bool hideLocked);

private:
    void choose(QComboBox* list, const QByteArray& value);
    void fill(QComboBox* list, const QList<QByteArray>& seen);

    const ServerListModel& servers_;
    QComboBox* mod_ = nullptr;
    QComboBox* mode_ = nullptr;
    QCheckBox* noPassword_ = nullptr;
};
