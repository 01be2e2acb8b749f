// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ReportWriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

enum PlayerColumn { UserId, Frags, Time, Ping, Name, Skin, Colours };

QString text(std::string_view bytes, TextReading reading) { return readServerText(bytes, reading); }

QJsonValue textOrNull(const std::optional<std::string>& bytes, TextReading reading)
{
    return bytes ? QJsonValue(text(*bytes, reading)) : QJsonValue(QJsonValue::Null);
}

// The protocol's quotes around a name or skin are not part of it.
std::string_view unquoted(std::string_view field)
{
    if (!field.empty() && field.front() == '"')
        field.remove_prefix(1);
    if (!field.empty() && field.back() == '"')
        field.remove_suffix(1);
    return field;
}

// A plain decimal integer becomes a number; anything else stays text.
QJsonValue numberOrText(std::string_view field, TextReading reading)
{
    bool ok = false;
    const qint64 number = QByteArray(field.data(), qsizetype(field.size())).toLongLong(&ok, 10);
    if (ok && !field.empty() && field.find(' ') == std::string_view::npos)
        return QJsonValue(number);
    return QJsonValue(text(field, reading));
}

QJsonValue cellValue(const std::optional<std::string>& cell, TextReading reading)
{
    return cell ? numberOrText(*cell, reading) : QJsonValue(QJsonValue::Null);
}

QJsonValue quotedCellValue(const std::optional<std::string>& cell, TextReading reading)
{
    return cell ? QJsonValue(text(unquoted(*cell), reading)) : QJsonValue(QJsonValue::Null);
}

// The colour cell holds the top colour, then the bottom one.
std::pair<std::string_view, std::string_view> colours(std::string_view cell)
{
    const std::size_t space = cell.find(' ');
    if (space == std::string_view::npos)
        return {cell, {}};
    return {cell.substr(0, space), trimmed(cell.substr(space))};
}

QJsonObject playerJson(const ReplyContent::PlayerCells& cells, TextReading reading)
{
    QJsonObject player;
    player[QStringLiteral("user_id")] = cellValue(cells[UserId], reading);
    player[QStringLiteral("frags")] = cellValue(cells[Frags], reading);
    player[QStringLiteral("time")] = cellValue(cells[Time], reading);
    player[QStringLiteral("ping")] = cellValue(cells[Ping], reading);
    player[QStringLiteral("name")] = quotedCellValue(cells[Name], reading);
    player[QStringLiteral("skin")] = quotedCellValue(cells[Skin], reading);
    QJsonValue top(QJsonValue::Null), bottom(QJsonValue::Null);
    if (cells[Colours]) {
        const auto [first, second] = colours(*cells[Colours]);
        top = numberOrText(first, reading);
        if (!second.empty())
            bottom = numberOrText(second, reading);
    }
    player[QStringLiteral("top_colour")] = top;
    player[QStringLiteral("bottom_colour")] = bottom;
    return player;
}

QJsonArray settingsJson(const ReplyContent& reply, TextReading reading)
{
    QJsonArray settings;
    for (const auto& [key, value] : reply.settings)
        settings.append(QJsonObject{{QStringLiteral("key"), text(key, reading)},
                                    {QStringLiteral("value"), text(value, reading)}});
    return settings;
}

QString statusName(ServerResult::Status status)
{
    switch (status) {
    case ServerResult::Status::Ok: return QStringLiteral("ok");
    case ServerResult::Status::Timeout: return QStringLiteral("timeout");
    case ServerResult::Status::Error: return QStringLiteral("error");
    case ServerResult::Status::Invalid: return QStringLiteral("invalid");
    }
    return {};
}

template <typename T>
QJsonValue orNull(const std::optional<T>& value)
{
    return value ? QJsonValue(qint64(*value)) : QJsonValue(QJsonValue::Null);
}

void addReply(QJsonObject& server, const ReplyContent& reply, TextReading reading)
{
    server[QStringLiteral("name")] = textOrNull(reply.name, reading);
    server[QStringLiteral("map")] = textOrNull(reply.map, reading);
    server[QStringLiteral("time_limit")] = textOrNull(reply.timeLimit, reading);
    server[QStringLiteral("frag_limit")] = textOrNull(reply.fragLimit, reading);
    server[QStringLiteral("player_count")] = reply.players;
    server[QStringLiteral("players")] = playersJson(reply, reading);
    const QJsonValue maximum = numberOrText(reply.maximumText, reading);
    server[QStringLiteral("maximum")] = maximum.isDouble() ? maximum : QJsonValue(QJsonValue::Null);
    server[QStringLiteral("empty")] = reply.empty;
    server[QStringLiteral("full")] = reply.full;
    server[QStringLiteral("settings")] = settingsJson(reply, reading);
}

QJsonObject serverJson(const ServerResult& result, TextReading reading)
{
    const bool failed = result.status == ServerResult::Status::Error
                        || result.status == ServerResult::Status::Invalid;
    QJsonObject server{
        {QStringLiteral("address"), result.address},
        {QStringLiteral("host"),
         result.host.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(result.host)},
        {QStringLiteral("port"), orNull(result.port)},
        {QStringLiteral("status"), statusName(result.status)},
        {QStringLiteral("error_code"),
         result.errorCode != 0 ? QJsonValue(result.errorCode) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("error_text"),
         failed ? QJsonValue(result.errorText) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("ping_ms"), result.pingMs
                                        ? QJsonValue(std::round(*result.pingMs * 1000) / 1000)
                                        : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("attempts"), result.attempts},
        {QStringLiteral("after_retry"), result.afterRetry},
    };
    if (result.reply)
        addReply(server, *result.reply, reading);
    return server;
}

// The columns of the server lines, as wide as their widest entry.
struct LineWidths {
    qsizetype address = 0;
    qsizetype players = 0;
    qsizetype map = 0;
    qsizetype ping = 0;
};

QString playersText(const ReplyContent& reply, TextReading reading)
{
    return QString::number(reply.players) + u'/' + text(reply.maximumText, reading);
}

QString pingText(const ServerResult& result)
{
    return QString::number(result.pingMs.value_or(0), 'f', 1) + QStringLiteral(" ms");
}

LineWidths lineWidths(const std::vector<ServerResult>& results, TextReading reading)
{
    LineWidths widths;
    for (const ServerResult& result : results) {
        widths.address = std::max(widths.address, result.address.size());
        if (!result.reply)
            continue;
        widths.players = std::max(widths.players, playersText(*result.reply, reading).size());
        widths.map = std::max(widths.map, text(result.reply->map.value_or("???"), reading).size());
        widths.ping = std::max(widths.ping, pingText(result).size());
    }
    return widths;
}

QString serverLine(const ServerResult& result, const LineWidths& widths, TextReading reading)
{
    const QString address = result.address.leftJustified(widths.address);
    switch (result.status) {
    case ServerResult::Status::Ok: break;
    case ServerResult::Status::Timeout: return address + QStringLiteral("  timeout");
    case ServerResult::Status::Error:
        return address + QStringLiteral("  error: ") + result.errorText;
    case ServerResult::Status::Invalid:
        return address + QStringLiteral("  invalid: ") + result.errorText;
    }
    // Put together piece by piece: server text may hold "%1" itself.
    const ReplyContent& reply = *result.reply;
    return address + QStringLiteral("  ")
           + playersText(reply, reading).rightJustified(widths.players) + QStringLiteral("  ")
           + text(reply.map.value_or("???"), reading).leftJustified(widths.map)
           + QStringLiteral("  ") + pingText(result).rightJustified(widths.ping)
           + QStringLiteral("  ") + text(reply.name.value_or(""), reading);
}

QString cellText(const std::optional<std::string>& cell, TextReading reading)
{
    return text(cell.value_or(""), reading);
}

QString playerLine(const ReplyContent::PlayerCells& cells, TextReading reading)
{
    return QStringLiteral("    ") + cellText(cells[UserId], reading).rightJustified(4) + u' '
           + cellText(cells[Frags], reading).rightJustified(5) + u' '
           + cellText(cells[Time], reading).rightJustified(4) + u' '
           + cellText(cells[Ping], reading).rightJustified(4) + QStringLiteral("  ")
           + text(unquoted(cells[Name].value_or("")), reading).leftJustified(16)
           + QStringLiteral("  ")
           + text(unquoted(cells[Skin].value_or("")), reading).leftJustified(8)
           + QStringLiteral("  ") + cellText(cells[Colours], reading);
}

}  // namespace

QJsonArray playersJson(const ReplyContent& reply, TextReading reading)
{
    QJsonArray players;
    for (const ReplyContent::PlayerCells& cells : reply.playerRows)
        players.append(playerJson(cells, reading));
    return players;
}

QByteArray writeText(const std::vector<ServerResult>& results, const ReportOptions& options)
{
    QString out;
    const LineWidths widths = lineWidths(results, options.reading);
    for (const ServerResult& result : results) {
        out += serverLine(result, widths, options.reading) + u'\n';
        if (!result.reply)
            continue;
        if (options.players)
            for (const ReplyContent::PlayerCells& cells : result.reply->playerRows)
                out += playerLine(cells, options.reading) + u'\n';
        if (options.settings)
            for (const auto& [key, value] : result.reply->settings)
                out += QStringLiteral("    ") + text(key, options.reading) + QStringLiteral(" = ")
                       + text(value, options.reading) + u'\n';
    }
    return out.toUtf8();
}

QByteArray writeJson(const std::vector<ServerResult>& results, TextReading reading)
{
    QJsonArray servers;
    for (const ServerResult& result : results)
        servers.append(serverJson(result, reading));
    return QJsonDocument(servers).toJson(QJsonDocument::Indented);
}
