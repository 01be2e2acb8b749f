// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/CommandLine.h"
#include "cli/ServerResult.h"
#include "engine/ResolvedSweep.h"

#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

#include <optional>
#include <vector>

class ReportRun;

// One run of brannix-query on the engine: checks the addresses, runs the
// engine's resolved sweep of them and of the masters, and hands the report
// each result in the order given (the masters' servers after the given
// ones) as soon as it and all before it are final.
class QueryRun : public QObject {
    Q_OBJECT
public:
    QueryRun(const QueryRequest& request, ReportRun& report);
    ~QueryRun() override;

    // Runs the event loop until every result is in, standard output failed
    // or Ctrl+C was pressed.
    void exec();
    // Every master named answered with its list, and no server was left
    // out to stay within the cap.
    bool complete() const { return mastersAnswered_ && !capped_; }

private:
    struct Entry {
        ServerResult result;
        std::optional<std::size_t> server;  // the sweep's number, once known
        bool leftOut = false;               // beyond the cap: not reported
        bool repeat = false;                // a server given before: listed once
    };

    void ready(int socketError);
    void readGiven();
    void reportMasterFailures();
    void failEverything(int socketError);
    void masterFinished(std::size_t sweepMaster);
    void mastersFinished();
    void deliver();
    void deliverFor(qint64 budgetNs);
    std::size_t resultCount() const;
    std::optional<std::size_t> serverAt(std::size_t position) const;
    bool isFinal(std::size_t position) const;
    bool nextIsFinal() const;
    ServerResult listedResult(std::size_t server) const;
    ServerOutcome outcomeOf(std::size_t server);
    void tick();
    void flush();
    void end();

    const QueryRequest& request_;
    ReportRun& report_;
    ResolvedSweep run_;
    std::vector<Entry> entries_;    // the given servers
    std::size_t givenInOrder_ = 0;  // the sweep's order() begins with as many given
    std::size_t next_ = 0;          // the first result not yet handed on
    bool mastersAnswered_ = true;
    bool capped_ = false;
    bool ended_ = false;
    QEventLoop loop_;
    QTimer ticker_;
    QTimer flusher_;
    std::unique_ptr<QSocketNotifier> interrupt_;
};
