// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Fuzzes the report of brannix-query: the reply fuzzer's inputs (up to four
// datagrams separated by FE FE FE FE) go through the status reply into the
// recording view, as the command line reads them, and out through the JSON
// writer, in both readings of server text. The JSON must parse and hold
// every player the summary counted, each one an object, and no raw control
// character: C0 ones but its own newlines, DEL and C1 ones are escapes.
#include "cli/ReportWriter.h"
#include "cli/TerminalText.h"
#include "fuzz/FuzzInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

void check(const ServerResult& result, TextReading reading)
{
    const QByteArray json = writeJson({result}, reading);
    if (TerminalText::holdsControls(json))
        fail("the report holds a raw control character");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()
        || document.array().size() != 1)
        fail("the report is not a JSON array of one server");
    const QJsonObject server = document.array().at(0).toObject();
    const QJsonArray players = server.value(QStringLiteral("players")).toArray();
    if (server.value(QStringLiteral("player_count")).toInt(-1) != result.reply->players
        || players.size() != result.reply->players)
        fail("the report does not hold every player the summary counted");
    for (const QJsonValue& player : players)
        if (!player.isObject() || player.toObject().size() != 8)
            fail("a player is not an object of eight fields");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ServerResult result;
    result.address = QStringLiteral("fuzz");
    result.status = ServerResult::Status::Ok;
    const std::vector<std::string_view> datagrams =
        datagramsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    result.reply = readReply(std::vector<std::string>(datagrams.begin(), datagrams.end()));
    check(result, TextReading::CodePage);
    check(result, TextReading::QuakeWorld);
    return 0;
}
