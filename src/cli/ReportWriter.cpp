// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ReportWriter.h"

#include "cli/JsonReport.h"
#include "cli/Messages.h"
#include "cli/TerminalText.h"

#include <algorithm>

namespace {

// Server text for a terminal.
QString shown(std::string_view bytes, TextReading reading)
{
    // Decodes before masking, so control characters are looked for in the decoded text rather than
    // in the raw bytes.
    return TerminalText::visible(readServerText(bytes, reading));
}

// The columns after the address are at least this wide, so that lines
// written one by one still line up: "32/32", "aerowalk", "999.9 ms".
constexpr qsizetype kPlayersWidth = 5;
constexpr qsizetype kMapWidth = 8;
constexpr qsizetype kPingWidth = 8;
// Matches what coloursText builds from two colours of at most two characters: 2 + 1 space + 2.
constexpr qsizetype kColoursWidth = 5;
constexpr qsizetype kTeamWidth = 4;

// After the team of a spectator's line.
constexpr QLatin1String kSpectatorNote{"spectator"};

QString playersText(const ReplyContent& reply, TextReading reading)
{
    return QString::number(reply.players) + u'/' + shown(reply.maximumText, reading);
}

// One decimal, so 23.46 becomes "23.5 ms"; a result without a ping reads "0.0 ms".
QString pingText(const ServerResult& result)
{
    return QString::number(result.pingMs.value_or(0), 'f', 1) + QStringLiteral(" ms");
}

// Every status but Ok returns from inside the switch, so the code below it may dereference the
// reply. An Ok result must therefore carry one, as recordOutcome sees to. Padding only widens: an
// address longer than the column is kept whole and pushes the rest of its line to the right.
QString serverLine(const ServerResult& result, qsizetype addressWidth, TextReading reading)
{
    const QString address = TerminalText::visible(result.address).leftJustified(addressWidth);
    const QString error = TerminalText::visible(result.errorText);
    switch (result.status) {
    case ServerResult::Status::Ok: break;
    case ServerResult::Status::Timeout: return address + QStringLiteral("  timeout");
    case ServerResult::Status::Error: return address + QStringLiteral("  error: ") + error;
    case ServerResult::Status::Invalid: return address + QStringLiteral("  invalid: ") + error;
    // No label here, unlike the two cases above: the error text is the whole message.
    case ServerResult::Status::NotAStatusReply: return address + QStringLiteral("  ") + error;
    }
    // Put together piece by piece: server text may hold "%1" itself.
    const ReplyContent& reply = *result.reply;
    return address + QStringLiteral("  ")
           + playersText(reply, reading).rightJustified(kPlayersWidth) + QStringLiteral("  ")
           + shown(reply.map.value_or("???"), reading).leftJustified(kMapWidth)
           + QStringLiteral("  ") + pingText(result).rightJustified(kPingWidth)
           + QStringLiteral("  ") + shown(reply.name.value_or(""), reading);
}

// A field the reply lacks becomes empty text, which the callers still pad, so the columns after it
// keep their place.
QString fieldText(const std::optional<std::string>& field, TextReading reading)
{
    return shown(field.value_or(""), reading);
}

// The colours as the window's grid lines them up, the bottom one right-aligned
// after the top one: "4  13", "0   4".
QString coloursText(const PlayerFields& fields, TextReading reading)
{
    const QString top = fieldText(fields[TopColourField], reading);
    if (!fields[BottomColourField])
        return top;
    // With top "4" and bottom "13" this joins "4 ", a space and "13" into "4  13"; a bottom "4" is
    // padded to " 4" instead.
    return top.leftJustified(2) + u' '
           + fieldText(fields[BottomColourField], reading).rightJustified(2);
}

// The fields up to the skin and the space after it, the name as given.
QString playerStart(const PlayerFields& fields, std::string_view name, TextReading reading)
{
    // While no field exceeds its width, the name starts after 26 characters (4 + 4+1 + 5+1 + 4+1 +
    // 4+2) and the colours after 54 (16+2 and 8+2 more). Longer values are not cut, they shift
    // what follows.
    return QStringLiteral("    ") + fieldText(fields[UserIdField], reading).rightJustified(4) + u' '
           + fieldText(fields[FragsField], reading).rightJustified(5) + u' '
           + fieldText(fields[TimeField], reading).rightJustified(4) + u' '
           + fieldText(fields[PingField], reading).rightJustified(4) + QStringLiteral("  ")
           + shown(name, reading).leftJustified(16) + QStringLiteral("  ")
           + fieldText(fields[SkinField], reading).leftJustified(8) + QStringLiteral("  ");
}

QString playerLine(const PlayerFields& fields, TextReading reading)
{
    return playerStart(fields, fields[NameField].value_or(""), reading)
           + coloursText(fields, reading);
}

// The name without the spectator's mark; after the colours the team, and
// the note on a spectator's line. The padding is not left at the end.
QString playerLineWithTeam(const PlayerFields& fields, TextReading reading)
{
    QString line =
        playerStart(fields, playerName(fields).value_or(""), reading)
        + coloursText(fields, reading).leftJustified(kColoursWidth) + QStringLiteral("  ")
        + fieldText(fields[TeamField], reading).leftJustified(kTeamWidth) + QStringLiteral("  ")
        + (isSpectator(fields) ? kSpectatorNote : QLatin1String());
    // A player without a note ends in the separator and perhaps the team's padding; all of it
    // goes, back to the last character that is not a space.
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

}  // namespace

// json_ exists only for Form::Json, and jsonEntry dereferences it unchecked; entry() keeps to that
// by choosing on the same form_.
Report::Report(Form form, const ReportOptions& options, const QStringList& addresses)
    : form_(form),
      options_(options),
      json_(form == Form::Json ? std::make_unique<JsonReport>(options.reading, options.spectators)
                               : nullptr)
{
    // Measured on the visible form, because serverLine pads that form and masking may change the
    // length.
    for (const QString& address : addresses)
        addressWidth_ = std::max(addressWidth_, TerminalText::visible(address).size());
    // One very long address must not widen every line: with a 60-character address the column is
    // 47, and only that address's own line runs over.
    addressWidth_ = std::min(addressWidth_, kMaxAddressWidth);
}

// Defined here, where JsonReport is complete; the header only declares it, and the unique_ptr
// needs the full type to delete it.
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;

QByteArray Report::opening() const { return form_ == Form::Json ? "[" : ""; }

QByteArray Report::entry(const ServerResult& result)
{
    return form_ == Form::Json ? jsonEntry(result) : textEntry(result);
}

// Call it after the last entry, since it depends on empty_: with no entry the array closes
// directly as "[]", otherwise the bracket goes on a line of its own.
QByteArray Report::closing() const
{
    if (form_ == Form::Text)
        return {};
    return empty_ ? "]\n" : "\n]\n";
}

QByteArray Report::textEntry(const ServerResult& result) const
{
    const TextReading reading = options_.reading;
    QString out = serverLine(result, addressWidth_, reading) + u'\n';
    // Only an answered server has more than its first line.
    if (!result.reply)
        return out.toUtf8();
    if (result.truncated)
        out += QStringLiteral("    ") + Messages::truncatedNote() + u'\n';
    if (options_.players)
        for (const PlayerFields& fields : result.reply->playerFields)
            out += (options_.spectators == Spectators::Asked ? playerLineWithTeam(fields, reading)
                                                             : playerLine(fields, reading))
                   + u'\n';
    if (options_.settings)
        for (const auto& [key, value] : result.reply->settings)
            out += QStringLiteral("    ") + shown(key, reading) + QStringLiteral(" = ")
                   + shown(value, reading) + u'\n';
    return out.toUtf8();
}

QByteArray Report::jsonEntry(const ServerResult& result)
{
    empty_ = false;
    return json_->element(result);
}

namespace {

// Follows the order a caller writing piece by piece must also keep: opening, each entry, closing.
QByteArray writeWhole(Report report, const std::vector<ServerResult>& results)
{
    QByteArray out = report.opening();
    for (const ServerResult& result : results)
        out += report.entry(result);
    return out + report.closing();
}

// The column width has to be known before the first line is written, so the addresses are gathered
// ahead of the entries.
QStringList addressesIn(const std::vector<ServerResult>& results)
{
    QStringList addresses;
    for (const ServerResult& result : results)
        addresses.append(result.address);
    return addresses;
}

}  // namespace

QByteArray writeText(const std::vector<ServerResult>& results, const ReportOptions& options)
{
    return writeWhole(Report(Report::Form::Text, options, addressesIn(results)), results);
}

QByteArray writeJson(const std::vector<ServerResult>& results, TextReading reading,
                     Spectators spectators)
{
    // The two false values switch off players and settings, which only textEntry consults; the
    // JSON form is given just the reading and the spectators option.
    return writeWhole(Report(Report::Form::Json, ReportOptions{reading, false, false, spectators},
                             addressesIn(results)),
                      results);
}
