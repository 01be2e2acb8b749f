// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QStringView>

#include <vector>

// Each row's text as the browser shows it, case-folded, for sorting and
// the filter field: the name, the address, the map and the players' names,
// a line each. The texts lie end to end in one buffer, so that filtering
// reads them as one stream rather than from thousands of places: a row
// written again goes to the end, its old text left behind, and once a
// quarter as much as is in use is left behind the buffer is written again
// in row order.
class FoldedTexts {
public:
    // Written again once more than this, and more than a quarter of the
    // text in use, is left behind.
    static constexpr qsizetype kLeftBehindAtLeast = 1 << 16;

    // The row's new text (the row after the last adds one), its address,
    // map and players starting at the offsets given.
    void set(std::size_t row, QStringView text, qsizetype addressAt, qsizetype mapAt,
             qsizetype playersAt);
    void clear();

    QStringView text(std::size_t row) const;
    QStringView name(std::size_t row) const;
    QStringView address(std::size_t row) const;
    QStringView map(std::size_t row) const;
    // The characters kept, those left behind included.
    qsizetype size() const { return qsizetype(chars_.size()); }

private:
    // Where a row's text lies and where its parts start in it.
    struct Span {
        qsizetype at = 0;
        qsizetype size = 0;
        qsizetype addressAt = 0;
        qsizetype mapAt = 0;
        qsizetype playersAt = 0;
    };
    void writeAgain();

    std::vector<QChar> chars_;
    std::vector<Span> spans_;
    qsizetype leftBehind_ = 0;
};
