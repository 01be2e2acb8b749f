// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Fuzzes the report of brannix-query: the reply fuzzer's inputs (up to four
// datagrams separated by FE FE FE FE) go through the status reply into the
// recording view, as the command line reads them, and out through the JSON
// writer, in both readings of server text, and read as a reply to the
// request for spectators once more. The JSON must parse and hold every
// player the summary counted (and every spectator), each one an object of
// its eight fields (a number field a number or null, and a text beside it
// only for a null; asked for spectators also its team, text or null, and
// whether it is a spectator), and no raw control character: C0 ones but
// its own newlines, DEL and C1 ones are escapes.
#include "cli/ReportWriter.h"
#include "cli/TerminalText.h"
#include "fuzz/FuzzInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_query_json: %s\n", what);
    std::abort();
}

const QStringList kNumberFields{u"user_id"_qs, u"frags"_qs,      u"time"_qs,
                                u"ping"_qs,    u"top_colour"_qs, u"bottom_colour"_qs};
const QStringList kTextFields{u"name"_qs, u"skin"_qs};

bool wellFormedPlayer(const QJsonObject& player, Spectators spectators)
{
    qsizetype fields = 0;
    if (spectators == Spectators::Asked) {
        const QJsonValue team = player.value(u"team"_qs);
        if (!(team.isString() || team.isNull()) || !player.value(u"spectator"_qs).isBool())
            return false;
        fields += 2;
    }
    for (const QString& name : kTextFields)
        fields += player.value(name).isString() || player.value(name).isNull() ? 1 : 0;
    for (const QString& name : kNumberFields) {
        const QJsonValue value = player.value(name);
        const QJsonValue raw = player.value(name + u"_raw"_qs);
        if (!(value.isDouble() || value.isNull()) || !(raw.isUndefined() || raw.isString())
            || (raw.isString() && !value.isNull()))
            return false;
        fields += raw.isString() ? 2 : 1;
    }
    return fields == player.size();
}

void check(const ServerResult& result, TextReading reading,
           Spectators spectators = Spectators::NotAsked)
{
    const QByteArray json = writeJson({result}, reading, spectators);
    if (TerminalText::holdsControls(json))
        fail("the report holds a raw control character");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()
        || document.array().size() != 1)
        fail("the report is not a JSON array of one server");
    const QJsonObject server = document.array().at(0).toObject();
    const QJsonArray players = server.value(QStringLiteral("players")).toArray();
    const int spectatorCount = server.value(QStringLiteral("spectators")).toInt(0);
    if (server.value(QStringLiteral("player_count")).toInt(-1) != result.reply->players
        || spectatorCount != result.reply->spectators
        || players.size() != result.reply->players + spectatorCount)
        fail("the report does not hold every player the summary counted");
    for (const QJsonValue& player : players)
        if (!player.isObject() || !wellFormedPlayer(player.toObject(), spectators))
            fail("a player is not an object of its eight fields");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ServerResult result;
    result.address = QStringLiteral("fuzz");
    result.status = ServerResult::Status::Ok;
    const std::vector<std::string_view> datagrams =
        datagramsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string> replyDatagrams(datagrams.begin(), datagrams.end());
    result.reply = readReply(replyDatagrams);
    check(result, TextReading::CodePage);
    check(result, TextReading::QuakeWorld);
    result.reply = readReply(replyDatagrams, Spectators::Asked);
    check(result, TextReading::CodePage, Spectators::Asked);
    return 0;
}
