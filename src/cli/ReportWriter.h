// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/ServerResult.h"
#include "core/QwCharset.h"

#include <QStringList>

#include <QByteArray>

#include <memory>
#include <vector>

class JsonReport;

struct ReportOptions {
    TextReading reading = TextReading::CodePage;
    bool players = false;   // -P: the players under each server line
    bool settings = false;  // -R: the settings under each server line
    // --spectators: the players' teams, the spectators marked and counted
    Spectators spectators = Spectators::NotAsked;
};

// The report in pieces, so that each server is written as soon as it is
// done; UTF-8. As text: one line a server (address, players / maximum, map,
// ping, name, or what went wrong), with the players and settings below it
// when asked, every control character made visible (cli/TerminalText.h).
// As JSON: one array, a server an element, the controls escaped.
class Report {
public:
    enum class Form { Text, Json };
    // The address column is as wide as the widest address, at most
    // kMaxAddressWidth; a longer address is shown whole on its line.
    Report(Form form, const ReportOptions& options, const QStringList& addresses);
    ~Report();
    Report(Report&&) noexcept;

    QByteArray opening() const;
    QByteArray entry(const ServerResult& result);
    QByteArray closing() const;

    static constexpr qsizetype kMaxAddressWidth = 47;

private:
    QByteArray textEntry(const ServerResult& result) const;
    QByteArray jsonEntry(const ServerResult& result);

    Form form_;
    ReportOptions options_;
    qsizetype addressWidth_ = 0;
    bool empty_ = true;
    std::unique_ptr<JsonReport> json_;  // for Json
};

// The whole report of these results at once.
QByteArray writeText(const std::vector<ServerResult>& results, const ReportOptions& options);
QByteArray writeJson(const std::vector<ServerResult>& results, TextReading reading,
                     Spectators spectators = Spectators::NotAsked);
