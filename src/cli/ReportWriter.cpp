// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ReportWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Keys stay in the order written: the address first, the players and the
// settings last.
using Json = nlohmann::ordered_json;

QString text(std::string_view bytes, TextReading reading) { return readServerText(bytes, reading); }

// JSON strings are UTF-8.
std::string utf8(std::string_view bytes, TextReading reading)
{
    return text(bytes, reading).toStdString();
}

Json textOrNull(const std::optional<std::string>& bytes, TextReading reading)
{
    return bytes ? Json(utf8(*bytes, reading)) : Json(nullptr);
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
Json numberOrText(std::string_view field, TextReading reading)
{
    long long number = 0;
    const char* end = field.data() + field.size();
    const std::string_view digits =
        !field.empty() && field.front() == '+' ? field.substr(1) : field;
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    if (!digits.empty() && error == std::errc() && stop == end)
        return Json(number);
    return Json(utf8(field, reading));
}

Json cellValue(const std::optional<std::string>& cell, TextReading reading)
{
    return cell ? numberOrText(*cell, reading) : Json(nullptr);
}

Json quotedCellValue(const std::optional<std::string>& cell, TextReading reading)
{
    return cell ? Json(utf8(unquoted(*cell), reading)) : Json(nullptr);
}

// The colour cell holds the top colour, then the bottom one.
std::pair<std::string_view, std::string_view> colours(std::string_view cell)
{
    const std::size_t space = cell.find(' ');
    if (space == std::string_view::npos)
        return {cell, {}};
    return {cell.substr(0, space), trimmed(cell.substr(space))};
}

Json playerJson(const ReplyContent::PlayerCells& cells, TextReading reading)
{
    Json top(nullptr), bottom(nullptr);
    if (cells[ColoursColumn]) {
        const auto [first, second] = colours(*cells[ColoursColumn]);
        top = numberOrText(first, reading);
        if (!second.empty())
            bottom = numberOrText(second, reading);
    }
    return Json{
        {"user_id", cellValue(cells[UserIdColumn], reading)},
        {"frags", cellValue(cells[FragsColumn], reading)},
        {"time", cellValue(cells[TimeColumn], reading)},
        {"ping", cellValue(cells[PingColumn], reading)},
        {"name", quotedCellValue(cells[NameColumn], reading)},
        {"skin", quotedCellValue(cells[SkinColumn], reading)},
        {"top_colour", std::move(top)},
        {"bottom_colour", std::move(bottom)},
    };
}

Json playersJson(const ReplyContent& reply, TextReading reading)
{
    Json players = Json::array();
    for (const ReplyContent::PlayerCells& cells : reply.playerRows)
        players.push_back(playerJson(cells, reading));
    return players;
}

Json settingsJson(const ReplyContent& reply, TextReading reading)
{
    Json settings = Json::array();
    for (const auto& [key, value] : reply.settings)
        settings.push_back(Json{{"key", utf8(key, reading)}, {"value", utf8(value, reading)}});
    return settings;
}

const char* statusName(ServerResult::Status status)
{
    switch (status) {
    case ServerResult::Status::Ok: return "ok";
    case ServerResult::Status::Timeout: return "timeout";
    case ServerResult::Status::Error: return "error";
    case ServerResult::Status::Invalid: return "invalid";
    }
    return "";
}

template <typename T>
Json orNull(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

void addReply(Json& server, const ReplyContent& reply, TextReading reading)
{
    server["name"] = textOrNull(reply.name, reading);
    server["map"] = textOrNull(reply.map, reading);
    server["time_limit"] = textOrNull(reply.timeLimit, reading);
    server["frag_limit"] = textOrNull(reply.fragLimit, reading);
    server["player_count"] = reply.players;
    const Json maximum = numberOrText(reply.maximumText, reading);
    server["maximum"] = maximum.is_number() ? maximum : Json(nullptr);
    server["empty"] = reply.empty;
    server["full"] = reply.full;
    server["players"] = playersJson(reply, reading);
    server["settings"] = settingsJson(reply, reading);
}

Json serverJson(const ServerResult& result)
{
    const bool failed = result.status == ServerResult::Status::Error
                        || result.status == ServerResult::Status::Invalid;
    const Json ping =
        result.pingMs ? Json(std::round(*result.pingMs * 1000) / 1000) : Json(nullptr);
    return Json{
        {"address", result.address.toStdString()},
        {"host", result.host.isEmpty() ? Json(nullptr) : Json(result.host.toStdString())},
        {"port", orNull(result.port)},
        {"status", statusName(result.status)},
        {"error_code", result.errorCode != 0 ? Json(result.errorCode) : Json(nullptr)},
        {"error_text", failed ? Json(result.errorText.toStdString()) : Json(nullptr)},
        {"ping_ms", ping},
        {"attempts", result.attempts},
        {"after_retry", result.afterRetry},
    };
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
    return QStringLiteral("    ") + cellText(cells[UserIdColumn], reading).rightJustified(4) + u' '
           + cellText(cells[FragsColumn], reading).rightJustified(5) + u' '
           + cellText(cells[TimeColumn], reading).rightJustified(4) + u' '
           + cellText(cells[PingColumn], reading).rightJustified(4) + QStringLiteral("  ")
           + text(unquoted(cells[NameColumn].value_or("")), reading).leftJustified(16)
           + QStringLiteral("  ")
           + text(unquoted(cells[SkinColumn].value_or("")), reading).leftJustified(8)
           + QStringLiteral("  ") + cellText(cells[ColoursColumn], reading);
}

}  // namespace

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
    Json servers = Json::array();
    for (const ServerResult& result : results) {
        Json server = serverJson(result);
        if (result.reply)
            addReply(server, *result.reply, reading);
        servers.push_back(std::move(server));
    }
    const std::string document = servers.dump(4) + '\n';
    return QByteArray(document.data(), qsizetype(document.size()));
}
