// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// Helpers shared by the tests of the reply scanner and summary.

#include "query/RecordingView.h"
#include "support/Fixtures.h"
#include "support/SampleReply.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace querytest {

inline std::string_view bytes(const QByteArray& data)
{
    return {data.constData(), std::size_t(data.size())};
}

// A cell text filled with spaces up to 21 characters.
inline std::string filled(std::string text)
{
    if (text.size() < 21)
        text.append(21 - text.size(), ' ');
    return text;
}

// Printable form of bytes, so that a failing comparison shows what differs.
inline QString printable(std::string_view text)
{
    QString out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '\\')
            out += QLatin1Char(char(c));
        else
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    return out;
}

// A caption as a comparable text, "(not set)" when none was set.
inline QString describe(const std::optional<std::string>& text)
{
    return text ? QLatin1Char('"') + printable(*text) + QLatin1Char('"')
                : QStringLiteral("(not set)");
}

inline QStringList dump(const RecordingView::CellMap& cells)
{
    QStringList lines;
    for (const auto& [pos, text] : cells)
        lines << QStringLiteral("%1,%2 [%3] \"%4\"")
                     .arg(pos.first)
                     .arg(pos.second)
                     .arg(text.size())
                     .arg(printable(text));
    return lines;
}

// Key and value cells of the settings grid, one key a row from `firstRow`.
inline RecordingView::CellMap
settingsRows(std::initializer_list<std::pair<std::string, std::string>> keysAndValues,
             int firstRow = 1)
{
    RecordingView::CellMap cells;
    int row = firstRow;
    for (const auto& [key, value] : keysAndValues) {
        cells[{0, row}] = key;
        cells[{1, row}] = value;
        ++row;
    }
    return cells;
}

using PlayerCells = std::array<std::string, 7>;

inline void addPlayerRow(RecordingView::CellMap& cells, int row, const PlayerCells& texts)
{
    for (int col = 0; col < 7; ++col)
        cells[{col, row}] = texts[std::size_t(col)];
}

// The two players of the sample reply as their cells show them.
inline const PlayerCells kPlayerCells{filled(" 3"),    filled(" 12"),         filled(" 45"),
                                      filled(" 50"),   filled(" \"Player\""), filled("  \"base\""),
                                      filled(" 4  13")};
inline const PlayerCells kBigGuyCells{filled(" 7"),    filled(" 0"),           filled(" 2"),
                                      filled(" 999"),  filled(" \"Big Guy\""), filled("  \"\""),
                                      filled(" 13  4")};

// A reply as mvdsv 0.35 with ktx 1.42 sends it, a zero byte after the last
// newline included.
inline const QByteArray kRealReply = fixtureBytes("mvdsv-2-players.bin");

// A plain player line with the given user id.
inline QByteArray playerLine(int id, const QByteArray& name = "\"p\"")
{
    return QByteArray::number(id) + " 0 0 50 " + name + " \"base\" 4 13\n";
}

inline QByteArray playerLines(int first, int count)
{
    QByteArray lines;
    for (int id = first; id < first + count; ++id)
        lines += playerLine(id);
    return lines;
}

inline QString name(std::optional<TitleMark> mark)
{
    if (!mark)
        return QStringLiteral("(not set)");
    switch (*mark) {
    case TitleMark::Plain: return QStringLiteral("Plain");
    case TitleMark::Empty: return QStringLiteral("Empty");
    case TitleMark::Full: return QStringLiteral("Full");
    }
    return QStringLiteral("?");
}

inline QString name(std::optional<TotalsColour> colour)
{
    if (!colour)
        return QStringLiteral("(not set)");
    return *colour == TotalsColour::Red ? QStringLiteral("Red") : QStringLiteral("Blue");
}

}  // namespace querytest
