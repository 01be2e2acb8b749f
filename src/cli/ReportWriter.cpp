// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ReportWriter.h"

#include "cli/Messages.h"
#include "cli/TerminalText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Keys stay in the order written: the address first, the players and the
// settings last.
using Json = nlohmann::ordered_json;

// Server text for a terminal.
QString shown(std::string_view bytes, TextReading reading)
{
    return TerminalText::visible(readServerText(bytes, reading));
}

// Server text for JSON strings (UTF-8), where escaping keeps it exact.
std::string utf8(std::string_view bytes, TextReading reading)
{
    return readServerText(bytes, reading).toStdString();
}

Json textOrNull(const std::optional<std::string>& bytes, TextReading reading)
{
    return bytes ? Json(utf8(*bytes, reading)) : Json(nullptr);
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

Json playerJson(const ReplyContent::PlayerCells& cells, TextReading reading)
{
    Json top(nullptr), bottom(nullptr);
    if (cells[ColoursColumn]) {
        const auto [first, second] = splitColours(*cells[ColoursColumn]);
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
    case ServerResult::Status::NotAStatusReply: return "not_a_status_reply";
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
        {"truncated", result.truncated},
    };
}

// The columns after the address are at least this wide, so that lines
// written one by one still line up: "32/32", "aerowalk", "999.9 ms".
constexpr qsizetype kPlayersWidth = 5;
constexpr qsizetype kMapWidth = 8;
constexpr qsizetype kPingWidth = 8;

QString playersText(const ReplyContent& reply, TextReading reading)
{
    return QString::number(reply.players) + u'/' + shown(reply.maximumText, reading);
}

QString pingText(const ServerResult& result)
{
    return QString::number(result.pingMs.value_or(0), 'f', 1) + QStringLiteral(" ms");
}

QString serverLine(const ServerResult& result, qsizetype addressWidth, TextReading reading)
{
    const QString address = TerminalText::visible(result.address).leftJustified(addressWidth);
    const QString error = TerminalText::visible(result.errorText);
    switch (result.status) {
    case ServerResult::Status::Ok: break;
    case ServerResult::Status::Timeout: return address + QStringLiteral("  timeout");
    case ServerResult::Status::Error: return address + QStringLiteral("  error: ") + error;
    case ServerResult::Status::Invalid: return address + QStringLiteral("  invalid: ") + error;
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

QString cellText(const std::optional<std::string>& cell, TextReading reading)
{
    return shown(cell.value_or(""), reading);
}

QString playerLine(const ReplyContent::PlayerCells& cells, TextReading reading)
{
    return QStringLiteral("    ") + cellText(cells[UserIdColumn], reading).rightJustified(4) + u' '
           + cellText(cells[FragsColumn], reading).rightJustified(5) + u' '
           + cellText(cells[TimeColumn], reading).rightJustified(4) + u' '
           + cellText(cells[PingColumn], reading).rightJustified(4) + QStringLiteral("  ")
           + shown(unquoted(cells[NameColumn].value_or("")), reading).leftJustified(16)
           + QStringLiteral("  ")
           + shown(unquoted(cells[SkinColumn].value_or("")), reading).leftJustified(8)
           + QStringLiteral("  ") + cellText(cells[ColoursColumn], reading);
}

// A JSON value as an element of the top array, as the whole array would
// be written with an indent of four.
std::string indentedElement(const Json& value)
{
    const std::string dumped = value.dump(4);
    std::string element;
    element.reserve(dumped.size() + dumped.size() / 8);
    std::size_t from = 0;
    for (std::size_t newline = dumped.find('\n'); newline != std::string::npos;
         from = newline + 1, newline = dumped.find('\n', from))
        element.append("    ").append(dumped, from, newline + 1 - from);
    return element.append("    ").append(dumped, from, std::string::npos);
}

}  // namespace

Report::Report(Form form, const ReportOptions& options, const QStringList& addresses)
    : form_(form), options_(options)
{
    for (const QString& address : addresses)
        addressWidth_ = std::max(addressWidth_, TerminalText::visible(address).size());
    addressWidth_ = std::min(addressWidth_, kMaxAddressWidth);
}

QByteArray Report::opening() const { return form_ == Form::Json ? "[" : ""; }

QByteArray Report::entry(const ServerResult& result)
{
    return form_ == Form::Json ? jsonEntry(result) : textEntry(result);
}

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
    if (!result.reply)
        return out.toUtf8();
    if (result.truncated)
        out += QStringLiteral("    ") + Messages::truncatedNote() + u'\n';
    if (options_.players)
        for (const ReplyContent::PlayerCells& cells : result.reply->playerRows)
            out += playerLine(cells, reading) + u'\n';
    if (options_.settings)
        for (const auto& [key, value] : result.reply->settings)
            out += QStringLiteral("    ") + shown(key, reading) + QStringLiteral(" = ")
                   + shown(value, reading) + u'\n';
    return out.toUtf8();
}

QByteArray Report::jsonEntry(const ServerResult& result)
{
    Json server = serverJson(result);
    if (result.reply)
        addReply(server, *result.reply, options_.reading);
    const std::string element =
        (empty_ ? "\n" : ",\n") + TerminalText::escapeJsonControls(indentedElement(server));
    empty_ = false;
    return QByteArray(element.data(), qsizetype(element.size()));
}

namespace {

QByteArray writeWhole(Report report, const std::vector<ServerResult>& results)
{
    QByteArray out = report.opening();
    for (const ServerResult& result : results)
        out += report.entry(result);
    return out + report.closing();
}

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

QByteArray writeJson(const std::vector<ServerResult>& results, TextReading reading)
{
    return writeWhole(
        Report(Report::Form::Json, ReportOptions{reading, false, false}, addressesIn(results)),
        results);
}
