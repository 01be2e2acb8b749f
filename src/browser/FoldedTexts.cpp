// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/FoldedTexts.h"

// Appends a row's text to the shared buffer and points the row's span at it, counting the old text
// as left behind; the readers cut their views out by those spans. A row may be at most one past
// the last. The views point into the buffer, so none may be kept across a call of set or clear.
void FoldedTexts::set(std::size_t row, QStringView text, qsizetype addressAt, qsizetype mapAt,
                      qsizetype playersAt)
{
    if (row == spans_.size())
        spans_.emplace_back();
    Span& span = spans_[row];
    leftBehind_ += span.size;
    span = {qsizetype(chars_.size()), text.size(), addressAt, mapAt, playersAt};
    chars_.insert(chars_.end(), text.begin(), text.end());
    const qsizetype inUse = qsizetype(chars_.size()) - leftBehind_;
    // With 300000 characters in use, 70000 left behind are kept (280000 is not more), but 80000
    // bring on the rewrite.
    if (leftBehind_ > kLeftBehindAtLeast && 4 * leftBehind_ > inUse)
        writeAgain();
}

void FoldedTexts::clear()
{
    chars_.clear();
    spans_.clear();
    leftBehind_ = 0;
}

QStringView FoldedTexts::text(std::size_t row) const
{
    const Span& span = spans_[row];
    return QStringView(chars_.data() + span.at, span.size);
}

QStringView FoldedTexts::name(std::size_t row) const
{
    // The 1 taken off leaves out the separator before the address.
    return text(row).first(spans_[row].addressAt - 1);
}

QStringView FoldedTexts::address(std::size_t row) const
{
    const Span& span = spans_[row];
    return text(row).sliced(span.addressAt, span.mapAt - 1 - span.addressAt);
}

QStringView FoldedTexts::map(std::size_t row) const
{
    const Span& span = spans_[row];
    return text(row).sliced(span.mapAt, span.playersAt - span.mapAt);
}

void FoldedTexts::writeAgain()
{
    std::vector<QChar> chars;
    chars.reserve(chars_.size() - std::size_t(leftBehind_));
    for (Span& span : spans_) {
        // Taken before span.at is overwritten with the row's new place, or the copy would start at
        // the wrong text.
        const auto from = chars_.begin() + span.at;
        span.at = qsizetype(chars.size());
        chars.insert(chars.end(), from, from + span.size);
    }
    chars_ = std::move(chars);
    leftBehind_ = 0;
}
