// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The CPU of brannix-query's report alone: 1,000 answered servers of 8
// players and 30 settings each, read once, written as text (plain, with
// -P, with -P -R) and as JSON (which always holds the players and the
// settings).
#include "cli/ReportWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kServers = 1000;
constexpr int kPlayers = 8;
constexpr int kSettings = 30;

// A reply as a busy server sends it: the settings the window shows among
// others, names with some of the game's high characters.
std::string benchDatagram()
{
    std::string reply = "\xFF\xFF\xFF\xFFn\\hostname\\Bench \x10\xC1rena\x11 server\\maxclients\\16"
                        "\\map\\dm6\\timelimit\\20\\fraglimit\\50";
    for (int i = 5; i < kSettings; ++i)
        reply += "\\setting" + std::to_string(i) + "\\value of " + std::to_string(i * 37);
    reply += '\n';
    for (int id = 1; id <= kPlayers; ++id)
        reply += std::to_string(id) + ' ' + std::to_string(id * 3 - 5) + ' '
                 + std::to_string(id * 7) + ' ' + std::to_string(20 + id) + " \"Player \xE1\xE2"
                 + std::to_string(id) + "\" \"base\" " + std::to_string(id % 14) + ' '
                 + std::to_string((id * 5) % 14) + '\n';
    return reply;
}

std::vector<ServerResult> benchResults()
{
    const ReplyContent reply = readReply({benchDatagram()});
    std::vector<ServerResult> results;
    results.reserve(kServers);
    for (int i = 0; i < kServers; ++i) {
        ServerResult result;
        result.host = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
        result.port = quint16(27500 + i % 3);
        result.address = result.host + u':' + QString::number(*result.port);
        result.status = ServerResult::Status::Ok;
        result.attempts = 1;
        result.pingMs = 12.345 + i % 50;
        result.reply = reply;
        results.push_back(std::move(result));
    }
    return results;
}

void writeReport(benchmark::State& state, Report::Form form, ReportOptions options)
{
    const std::vector<ServerResult> results = benchResults();
    QStringList addresses;
    for (const ServerResult& result : results)
        addresses.append(result.address);
    qsizetype bytes = 0;
    for (auto _ : state) {
        Report report(form, options, addresses);
        QByteArray out = report.opening();
        for (const ServerResult& result : results)
            out += report.entry(result);
        out += report.closing();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}

}  // namespace

BENCHMARK_CAPTURE(writeReport, text, Report::Form::Text, ReportOptions{})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeReport, text_P, Report::Form::Text,
                  ReportOptions{TextReading::CodePage, true, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeReport, text_P_R, Report::Form::Text,
                  ReportOptions{TextReading::CodePage, true, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeReport, json, Report::Form::Json, ReportOptions{})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeReport, json_qw, Report::Form::Json,
                  ReportOptions{TextReading::QuakeWorld, false, false})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
