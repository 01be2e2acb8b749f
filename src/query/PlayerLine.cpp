// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/PlayerLine.h"

namespace {

// Cuts a player line into its text fields, from which the spectator test and the bare name are
// then read.
constexpr char kSpace = ' ';
constexpr char kQuote = '"';

}  // namespace

PlayerFields readPlayerLine(std::string_view line)
{
    PlayerFields fields;
    std::size_t at = 0;
    for (std::optional<std::string>& field : fields) {
        at = line.find_first_not_of(kSpace, at);
        if (at == std::string_view::npos)
            break;
        const bool quoted = line[at] == kQuote;
        const std::size_t begin = quoted ? at + 1 : at;
        // Without a closing delimiter find returns npos, which min turns into the line's end.
        const std::size_t end = std::min(line.find(quoted ? kQuote : kSpace, begin), line.size());
        field.emplace(line.substr(begin, end - begin));
        // After an unclosed quote this lies past the line's end; find_first_not_of then finds
        // nothing and the loop ends.
        at = quoted ? end + 1 : end;
    }
    return fields;
}

bool isSpectator(const PlayerFields& fields)
{
    return (fields[NameField] && fields[NameField]->starts_with(kSpectatorNameMark))
           || fields[FragsField] == kSpectatorFrags;
}

std::optional<std::string_view> playerName(const PlayerFields& fields)
{
    if (!fields[NameField])
        return std::nullopt;
    std::string_view name = *fields[NameField];
    if (name.starts_with(kSpectatorNameMark))
        name.remove_prefix(kSpectatorNameMark.size());
    // The view points into the caller's fields, which must outlive it.
    return name;
}
