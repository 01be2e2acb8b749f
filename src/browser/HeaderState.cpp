// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/HeaderState.h"

#include <QBitArray>
#include <QDataStream>
#include <QHash>
#include <QHeaderView>
#include <QList>

#include <vector>

namespace {

// What QHeaderView::saveState writes first: a marker and a version.
constexpr int kStateMarker = 0xff;
constexpr int kStateVersion = 0;

}  // namespace

// The fields before the count, as Qt writes them: orientation, sort order,
// sort section, sort shown, visual and logical indexes, hidden sections,
// hidden sizes, length.
std::optional<int> sectionsIn(const QByteArray& state)
{
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_5_0);
    int marker = 0, version = -1, orientation = 0, order = 0, sortSection = 0, length = 0;
    int count = -1;
    bool sortShown = false;
    QList<int> visual, logical;
    QBitArray hidden;
    QHash<int, int> hiddenSizes;
    in >> marker >> version;
    if (in.status() != QDataStream::Ok || marker != kStateMarker || version != kStateVersion)
        return std::nullopt;
    in >> orientation >> order >> sortSection >> sortShown >> visual >> logical >> hidden
        >> hiddenSizes >> length >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return std::nullopt;
    return count;
}

void restoreHeader(QHeaderView& header, const QByteArray& state, NewerColumns newer)
{
    const std::optional<int> kept = sectionsIn(state);
    if (!kept || (newer == NewerColumns::Inserted && *kept != header.count()))
        return;
    std::vector<int> given;
    for (int section = 0; section < header.count(); ++section)
        given.push_back(header.sectionSize(section));
    if (!header.restoreState(state))
        return;
    for (int section = *kept; section < header.count(); ++section)
        header.resizeSection(section, given[std::size_t(section)]);
}
