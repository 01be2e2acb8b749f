// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

#include <optional>

class QHeaderView;

// How a table's columns have grown since a header state with fewer of
// them was kept: all after the old ones, so that the state's columns are
// the table's first ones; or some among them, so that the state's
// columns are other ones than the table's of the same number.
enum class NewerColumns { Appended, Inserted };

// Restores a header from QHeaderView::saveState. Qt fills the sections a
// state does not hold with its default width; those columns get the
// width the window gave them instead. A state of another number of
// columns than the table's is not used when columns were inserted.
void restoreHeader(QHeaderView& header, const QByteArray& state, NewerColumns newer);

// The number of sections a header state holds, read from Qt's layout of
// it; nothing when the bytes are not such a state.
std::optional<int> sectionsIn(const QByteArray& state);
