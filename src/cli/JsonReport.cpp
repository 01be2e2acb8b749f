// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/JsonReport.h"

#include "cli/JsonText.h"

#include <charconv>
#include <cmath>

namespace {

// A plain decimal integer, a sign "+" allowed.
std::optional<long long> plainInteger(std::string_view field)
{
    long long number = 0;
    const char* end = field.data() + field.size();
    const std::string_view digits =
        !field.empty() && field.front() == '+' ? field.substr(1) : field;
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    if (digits.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

std::string_view statusName(ServerResult::Status status)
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

}  // namespace

JsonReport::JsonReport(TextReading reading) : reading_(reading)
{
    writer_.SetIndent(' ', 4);
    writer_.StartArray();
    out_.Clear();  // the bracket is Report's
}

QByteArray JsonReport::element(const ServerResult& result)
{
    out_.Clear();
    writeServer(result);
    return QByteArray(out_.GetString(), qsizetype(out_.GetSize()));
}

void JsonReport::writeServer(const ServerResult& result)
{
    const bool failed = result.status == ServerResult::Status::Error
                        || result.status == ServerResult::Status::Invalid;
    const auto ping =
        result.pingMs ? std::optional(std::round(*result.pingMs * 1000) / 1000) : std::nullopt;
    writer_.StartObject();
    key("address");
    text(result.address);
    key("host");
    textOrNull(result.host.isEmpty() ? std::nullopt : std::optional(result.host));
    key("port");
    number(result.port);
    key("status");
    text(statusName(result.status));
    key("error_code");
    number(result.errorCode != 0 ? std::optional(result.errorCode) : std::nullopt);
    key("error_text");
    textOrNull(failed ? std::optional(result.errorText) : std::nullopt);
    key("ping_ms");
    ping ? writer_.Double(*ping) : writer_.Null();
    key("attempts");
    writer_.Int(result.attempts);
    key("after_retry");
    writer_.Bool(result.afterRetry);
    key("truncated");
    writer_.Bool(result.truncated);
    if (result.reply)
        writeReply(*result.reply);
    writer_.EndObject();
}

void JsonReport::writeReply(const ReplyContent& reply)
{
    key("name");
    serverTextOrNull(reply.name);
    key("map");
    serverTextOrNull(reply.map);
    key("time_limit");
    serverTextOrNull(reply.timeLimit);
    key("frag_limit");
    serverTextOrNull(reply.fragLimit);
    key("player_count");
    writer_.Int(reply.players);
    key("maximum");
    number(plainInteger(reply.maximumText));
    key("empty");
    writer_.Bool(reply.empty);
    key("full");
    writer_.Bool(reply.full);
    key("players");
    writer_.StartArray();
    for (const ReplyContent::PlayerCells& cells : reply.playerRows)
        writePlayer(cells);
    writer_.EndArray();
    writeSettings(reply);
}

void JsonReport::writePlayer(const ReplyContent::PlayerCells& cells)
{
    const auto cell = [&cells](PlayerColumn column) -> std::optional<std::string_view> {
        return cells[column];
    };
    const auto quotedCell = [&cells](PlayerColumn column) -> std::optional<std::string_view> {
        return cells[column] ? std::optional(unquoted(*cells[column])) : std::nullopt;
    };
    std::optional<std::string_view> top, bottom;
    if (cells[ColoursColumn]) {
        const auto [first, second] = splitColours(*cells[ColoursColumn]);
        top = first;
        if (!second.empty())
            bottom = second;
    }
    writer_.StartObject();
    key("user_id");
    numberOrServerText(cell(UserIdColumn));
    key("frags");
    numberOrServerText(cell(FragsColumn));
    key("time");
    numberOrServerText(cell(TimeColumn));
    key("ping");
    numberOrServerText(cell(PingColumn));
    key("name");
    serverTextOrNull(quotedCell(NameColumn));
    key("skin");
    serverTextOrNull(quotedCell(SkinColumn));
    key("top_colour");
    numberOrServerText(top);
    key("bottom_colour");
    numberOrServerText(bottom);
    writer_.EndObject();
}

void JsonReport::writeSettings(const ReplyContent& reply)
{
    key("settings");
    writer_.StartArray();
    for (const auto& [name, value] : reply.settings) {
        writer_.StartObject();
        key("key");
        serverText(name);
        key("value");
        serverText(value);
        writer_.EndObject();
    }
    writer_.EndArray();
}

void JsonReport::number(std::optional<long long> value)
{
    value ? writer_.Int64(*value) : writer_.Null();
}

void JsonReport::textOrNull(const std::optional<QString>& value)
{
    if (value)
        text(*value);
    else
        writer_.Null();
}

void JsonReport::serverTextOrNull(std::optional<std::string_view> bytes)
{
    if (bytes)
        serverText(*bytes);
    else
        writer_.Null();
}

void JsonReport::numberOrServerText(std::optional<std::string_view> field)
{
    if (!field)
        writer_.Null();
    else if (const std::optional<long long> value = plainInteger(*field))
        writer_.Int64(*value);
    else
        serverText(*field);
}

// Keys are our own names: nothing in them to escape.
void JsonReport::key(std::string_view name)
{
    char* start = startString(name.size() + 2);
    start[0] = '"';
    name.copy(start + 1, name.size());
    start[name.size() + 1] = '"';
}

void JsonReport::text(std::string_view utf8)
{
    const std::size_t most = JsonText::mostBytes(utf8.size());
    char* start = startString(most);
    endString(start, JsonText::writeUtf8(start, utf8), most);
}

void JsonReport::text(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    this->text(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void JsonReport::serverText(std::string_view bytes)
{
    const std::size_t most = JsonText::mostBytes(bytes.size());
    char* start = startString(most);
    endString(start, JsonText::writeServerText(start, bytes, reading_), most);
}

// The writer puts what goes before a string (a comma, a newline and the
// indent, or the colon after a key) and counts it; the string's own bytes
// then go straight into the buffer, up to mostBytes of them.
char* JsonReport::startString(std::size_t mostBytes)
{
    writer_.RawValue("", 0, rapidjson::kStringType);
    return out_.Push(mostBytes);
}

void JsonReport::endString(const char* start, const char* end, std::size_t mostBytes)
{
    out_.Pop(mostBytes - std::size_t(end - start));
}
