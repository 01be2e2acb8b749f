// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/JsonReport.h"

#include "cli/JsonText.h"
#include "query/IntegerText.h"

#include <cmath>

namespace {

// Beside a number the server's text did not give, the text itself.
constexpr std::string_view kRawSuffix = "_raw";

std::string_view statusName(ServerResult::Status status)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a status added without a name. The empty string below is reached only by a value outside
    // the five.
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

// Opening the array here puts the writer one level deep for its whole life, which gives each
// element its indent and, from the second on, its leading comma. Clearing the buffer drops the
// bracket's byte but not the writer's nesting.
JsonReport::JsonReport(TextReading reading, Spectators spectators)
    : reading_(reading), spectators_(spectators)
{
    writer_.SetIndent(' ', 4);
    writer_.StartArray();
    out_.Clear();  // the bracket is Report's
}

// The buffer holds one element at a time, while the writer's count of elements carries on between
// calls. The results must therefore be joined in the order they were made: the first starts with a
// newline, later ones with a comma and a newline. The bytes are copied out, so the next call's
// Clear cannot change them.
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
    // Rounded to three decimals: 12.34567 becomes 12345.67, then 12346, then 12.346.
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
    // Code 0 stands for no error and is written as null.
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
    // Without a reply these keys are left out altogether, not written as null.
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
    if (spectators_ == Spectators::Asked) {
        key("spectators");
        writer_.Int(reply.spectators);
    }
    key("maximum");
    number(reply.maximum);
    key("empty");
    writer_.Bool(reply.empty);
    key("full");
    writer_.Bool(reply.full);
    key("players");
    writer_.StartArray();
    for (const PlayerFields& fields : reply.playerFields)
        writePlayer(fields);
    writer_.EndArray();
    writeSettings(reply);
}

void JsonReport::writePlayer(const PlayerFields& fields)
{
    writer_.StartObject();
    numberField("user_id", fields[UserIdField]);
    numberField("frags", fields[FragsField]);
    numberField("time", fields[TimeField]);
    numberField("ping", fields[PingField]);
    key("name");
    // With spectators asked for, the name comes from playerName, which sees all the fields;
    // otherwise the name field is written as it came.
    serverTextOrNull(spectators_ == Spectators::Asked
                         ? playerName(fields)
                         : std::optional<std::string_view>(fields[NameField]));
    key("skin");
    serverTextOrNull(fields[SkinField]);
    numberField("top_colour", fields[TopColourField]);
    numberField("bottom_colour", fields[BottomColourField]);
    if (spectators_ == Spectators::Asked) {
        key("team");
        serverTextOrNull(fields[TeamField]);
        key("spectator");
        writer_.Bool(isSpectator(fields));
    }
    writer_.EndObject();
}

// An array of key and value objects rather than one object, so that a repeated name could not make
// duplicate keys and the order of reply.settings is kept.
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

// A number where the server's text is a decimal integer of 32 bits; else
// null, and right after it the text under the name with kRawSuffix, when
// the line had the field.
void JsonReport::numberField(std::string_view name, const std::optional<std::string>& text)
{
    key(name);
    // For "frags" with the text "abc" this gives "frags": null and then "frags_raw": "abc"; a
    // field the line lacks gives the null alone.
    const std::optional<std::int32_t> value = text ? decimalInteger(*text) : std::nullopt;
    number(value);
    if (text && !value) {
        key(name, kRawSuffix);
        serverText(*text);
    }
}

// Keys are our own names: nothing in them to escape.
void JsonReport::key(std::string_view name, std::string_view suffix)
{
    // The room asked for is exact, the two quotes included, so no endString is needed: "frags"
    // with "_raw" takes 5 + 4 + 2 = 11 bytes.
    char* at = startString(name.size() + suffix.size() + 2);
    *at++ = '"';
    at += name.copy(at, name.size());
    at += suffix.copy(at, suffix.size());
    *at = '"';
}

void JsonReport::text(std::string_view utf8)
{
    // The worst case is reserved first and the unused end given back: "ab" reserves 14 bytes, uses
    // 4 and returns 10.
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
    // An empty raw value makes the writer do its prefix and counting without adding bytes. The
    // string type matters, because RapidJSON asserts that an object's keys are strings.
    writer_.RawValue("", 0, rapidjson::kStringType);
    // The pointer holds only until the next push, which may move the buffer; nothing may be
    // written through the writer before the string is finished.
    return out_.Push(mostBytes);
}

void JsonReport::endString(const char* start, const char* end, std::size_t mostBytes)
{
    out_.Pop(mostBytes - std::size_t(end - start));
}
