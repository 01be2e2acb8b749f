// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/CommandLine.h"
#include "cli/ServerResult.h"
#include "engine/HostResolver.h"
#include "engine/ServerSweep.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class ReportRun;

// One run of brannix-query on the engine: checks the addresses, looks up
// the names off the event loop, asks the masters and the servers, and
// hands the report each result in the order given (the masters' servers
// after the given ones) as soon as it and all before it are final.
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
        QString hostName;                   // to look up, while it is not
        std::optional<std::size_t> server;  // its query, once known
        bool leftOut = false;               // beyond the cap: not reported
        bool repeat = false;                // a server given before: listed once
    };

    void lookUp();
    void resolved(const QString& host, const HostAddresses& addresses);
    void startSweep();
    void addGivenServers();
    void addMasters();
    void failEverything(int winsockError);
    void masterFinished(std::size_t index);
    void mastersFinished();
    void deliver();
    void appendListed();
    bool isFinal(const Entry& entry) const;
    void updateProgress();
    void tick();
    void flush();
    void end();

    const QueryRequest& request_;
    ReportRun& report_;
    HostResolver resolver_;
    std::map<QString, HostAddresses> hosts_;
    std::unique_ptr<ServerSweep> sweep_;
    std::vector<Entry> entries_;
    std::vector<QString> masterNames_;  // as given, by the sweep's master index
    std::size_t givenServers_ = 0;      // the sweep's servers before the listed ones
    std::size_t listed_ = 0;            // the masters' servers with an entry
    std::size_t next_ = 0;              // the first entry not yet handed on
    std::size_t answered_ = 0;
    QueryProgress progress_;
    bool mastersAnswered_ = true;
    bool capped_ = false;
    bool ended_ = false;
    QEventLoop loop_;
    QTimer ticker_;
    QTimer flusher_;
};
