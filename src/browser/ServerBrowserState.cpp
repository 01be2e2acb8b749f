// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// What the browser keeps of the user's choices in browser.ini between
// runs: the filters, the sort, the columns and the panes.
#include "browser/ServerBrowser.h"

#include "browser/HeaderState.h"
#include "browser/TraitFilterRow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>

namespace {

const QString kSortColumnKey = QStringLiteral("view/sortColumn");
const QString kSortOrderKey = QStringLiteral("view/sortOrder");
const QString kServerColumnsKey = QStringLiteral("view/serverColumns");
const QString kPlayerColumnsKey = QStringLiteral("view/playerColumns");
const QString kPanesKey = QStringLiteral("view/panes");
// A header's or a splitter's state is a few hundred bytes; a larger one is
// not from us and is not handed to Qt.
constexpr qsizetype kLongestViewState = 64 * 1024;

std::optional<QByteArray> viewState(const QVariant& value)
{
    if (value.typeId() != QMetaType::QByteArray || value.toByteArray().size() > kLongestViewState)
        return std::nullopt;
    return value.toByteArray();
}

// The stored value as the control's type, when it reads as one: the file
// holds text, and "maybe" is no box's state although Qt would call it true.
std::optional<QVariant> restored(const QVariant& stored, QMetaType type)
{
    QVariant value = stored;
    if (!value.isValid() || !value.convert(type))
        return std::nullopt;
    if (stored.typeId() == QMetaType::QString && value.toString() != stored.toString())
        return std::nullopt;
    return value;
}

}  // namespace

// A control kept by one of its properties under one key; its signal
// applies a value restored as the user's change would.
struct ServerBrowser::KeptControl {
    const char* key;
    QWidget* control;
    const char* property;
};

// A filter is one line here.
std::vector<ServerBrowser::KeptControl> ServerBrowser::keptControls() const
{
    return {
        {"filter/text", filterEdit_, "text"},
        {"filter/hideEmpty", hideEmpty_, "checked"},
        {"filter/hideFull", hideFull_, "checked"},
        {"filter/maxPing", maxPing_, "value"},
        {"filter/addressList", addressList_, "checked"},
        {"filter/friends", friendsOnly_, "checked"},
        {"filter/mod", traitFilters_, "mod"},
        {"filter/mode", traitFilters_, "mode"},
        {"filter/noPassword", traitFilters_, "noPassword"},
        {WatchTimer::kWatchKey, watchFriends_, "checked"},
    };
}

void ServerBrowser::restoreState()
{
    for (const KeptControl& kept : keptControls())
        if (const auto value = restored(settings_.value(QLatin1String(kept.key)),
                                        kept.control->property(kept.property).metaType()))
            kept.control->setProperty(kept.property, *value);
    // Spectators, Mod, Mode and Lock came after the server columns; Team
    // came second among the players'.
    if (const auto state = viewState(settings_.value(kServerColumnsKey)))
        restoreHeader(*serverView_->horizontalHeader(), *state, NewerColumns::Appended);
    if (const auto state = viewState(settings_.value(kPlayerColumnsKey)))
        restoreHeader(*playerView_->horizontalHeader(), *state, NewerColumns::Inserted);
    if (const auto state = viewState(settings_.value(kPanesKey)))
        splitter_->restoreState(*state);
    bool columnRead = false;
    bool orderRead = false;
    const int column = settings_.value(kSortColumnKey).toInt(&columnRead);
    const int order = settings_.value(kSortOrderKey).toInt(&orderRead);
    if (columnRead && orderRead && column >= 0 && column < ServerListModel::ColumnCount
        && (order == Qt::AscendingOrder || order == Qt::DescendingOrder))
        serverView_->sortByColumn(column, Qt::SortOrder(order));
}

void ServerBrowser::keepState()
{
    for (const KeptControl& kept : keptControls())
        settings_.setValue(QLatin1String(kept.key), kept.control->property(kept.property));
    const QHeaderView* header = serverView_->horizontalHeader();
    settings_.setValue(kSortColumnKey, header->sortIndicatorSection());
    settings_.setValue(kSortOrderKey, int(header->sortIndicatorOrder()));
    settings_.setValue(kServerColumnsKey, header->saveState());
    settings_.setValue(kPlayerColumnsKey, playerView_->horizontalHeader()->saveState());
    settings_.setValue(kPanesKey, splitter_->saveState());
}
