// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/TraitFilterRow.h"

#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

// A server's settings travel in one line of at most 512 bytes: a mod or
// mode longer than that is no server's.
constexpr qsizetype kLongestValue = 512;

// A list's chosen value: its bytes, empty for "any".
QByteArray chosen(const QComboBox* list) { return list->currentData().toByteArray(); }

QComboBox* valueList(QWidget* parent, const QString& name, const QString& readerName)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setAccessibleName(readerName);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->addItem(QObject::tr("any"), QByteArray());
    return list;
}

}  // namespace

TraitFilterRow::TraitFilterRow(const ServerListModel& servers, ServerFilter& filter,
                               QWidget* parent)
    : QWidget(parent), servers_(servers)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    auto* modLabel = new QLabel(tr("M&od:"), this);
    mod_ = valueList(this, QStringLiteral("modFilter"), tr("Mod"));
    modLabel->setBuddy(mod_);
    auto* modeLabel = new QLabel(tr("Mo&de:"), this);
    mode_ = valueList(this, QStringLiteral("modeFilter"), tr("Mode"));
    modeLabel->setBuddy(mode_);
    noPassword_ = new QCheckBox(tr("No pass&word"), this);
    noPassword_->setObjectName(QStringLiteral("noPassword"));
    noPassword_->setAccessibleName(tr("No password"));
    noPassword_->setToolTip(tr("Hide the servers that ask their players for a password"));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{modLabel, mod_, modeLabel, mode_, noPassword_})
        layout->addWidget(widget);
    layout->addStretch(1);

    connect(mod_, &QComboBox::currentIndexChanged, &filter,
            [this, &filter] { filter.setMod(chosen(mod_)); });
    connect(mode_, &QComboBox::currentIndexChanged, &filter,
            [this, &filter] { filter.setMode(chosen(mode_)); });
    connect(noPassword_, &QCheckBox::toggled, &filter, &ServerFilter::setNoPassword);
    connect(&servers, &ServerListModel::changesDone, this, &TraitFilterRow::updateLists);
    connect(&servers, &QAbstractItemModel::modelReset, this, &TraitFilterRow::updateLists);
}

QList<QWidget*> TraitFilterRow::controls() const { return {mod_, mode_, noPassword_}; }

QByteArray TraitFilterRow::mod() const { return chosen(mod_); }
QByteArray TraitFilterRow::mode() const { return chosen(mode_); }
void TraitFilterRow::chooseMod(const QByteArray& mod) { choose(mod_, mod); }
void TraitFilterRow::chooseMode(const QByteArray& mode) { choose(mode_, mode); }
bool TraitFilterRow::noPassword() const { return noPassword_->isChecked(); }
void TraitFilterRow::setNoPassword(bool hideLocked) { noPassword_->setChecked(hideLocked); }

// A value no server shows yet joins its list, where fill keeps it while
// chosen: the filter applies to the rows as they come.
void TraitFilterRow::choose(QComboBox* list, const QByteArray& value)
{
    if (value.size() > kLongestValue)
        return;
    if (list->findData(value) < 0)
        list->addItem(servers_.readText(value), value);
    list->setCurrentIndex(list->findData(value));
    updateLists();
}

void TraitFilterRow::updateLists()
{
    fill(mod_, servers_.modsSeen());
    fill(mode_, servers_.modesSeen());
}

// "any", the values seen and the value chosen, in byte order; the choice
// stays as it is, and the list is left alone, emitting nothing, when the
// items did not change.
void TraitFilterRow::fill(QComboBox* list, const QList<QByteArray>& seen)
{
    const QByteArray current = chosen(list);
    QList<QByteArray> values = seen;
    if (!current.isEmpty() && !values.contains(current)) {
        values << current;
        std::sort(values.begin(), values.end());
    }
    bool same = list->count() == values.size() + 1;
    for (qsizetype at = 0; same && at < values.size(); ++at)
        same = list->itemData(int(at) + 1).toByteArray() == values[at]
               && list->itemText(int(at) + 1) == servers_.readText(values[at]);
    if (same)
        return;
    const QSignalBlocker quiet(list);
    while (list->count() > 1)
        list->removeItem(1);
    for (const QByteArray& value : values)
        list->addItem(servers_.readText(value), value);
    list->setCurrentIndex(std::max(0, list->findData(current)));
}
