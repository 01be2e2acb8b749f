// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/ServerResult.h"
#include "core/QwCharset.h"

#include <QByteArray>

// RapidJSON 1.1.0 (Debian 12's, and the last release) adds an offset to
// the null pointer of a stack that has no memory yet, on its first push,
// which clang's UndefinedBehaviorSanitizer reports in the fuzz targets
// (RapidJSON's source has compared sizes there since, unreleased). That
// one check is left out for RapidJSON's own functions; GCC's sanitizer
// does not make it.
#ifdef __clang__
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#ifdef __clang__
#pragma clang attribute pop
#endif

#include <cstddef>
#include <string_view>

// The JSON report's servers, each written straight into its bytes by
// RapidJSON's writer, no tree in between: an element of the report's top
// array as the whole array would be written with an indent of four, the
// comma before it included. The writer stands inside that array from the
// start; Report writes the brackets themselves, so that the array can be
// opened and closed whatever the elements do.
class JsonReport {
public:
    // Asked for spectators, each player gives its team and whether it is a
    // spectator, and each server its spectators.
    explicit JsonReport(TextReading reading, Spectators spectators = Spectators::NotAsked);

    QByteArray element(const ServerResult& result);

private:
    void writeServer(const ServerResult& result);
    void writeReply(const ReplyContent& reply);
    void writePlayer(const PlayerFields& fields);
    void writeSettings(const ReplyContent& reply);

    void key(std::string_view name, std::string_view suffix = {});
    void number(std::optional<long long> value);
    void text(std::string_view utf8);
    void text(const QString& text);
    void textOrNull(const std::optional<QString>& value);
    void serverText(std::string_view bytes);
    void serverTextOrNull(std::optional<std::string_view> bytes);
    void numberField(std::string_view name, const std::optional<std::string>& text);
    char* startString(std::size_t mostBytes);
    void endString(const char* start, const char* end, std::size_t mostBytes);

    TextReading reading_;
    Spectators spectators_;
    rapidjson::StringBuffer out_;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer_{out_};
};
