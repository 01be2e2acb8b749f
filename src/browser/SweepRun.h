// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/ServerSource.h"
#include "engine/HostResolver.h"
#include "engine/ServerSweep.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One refresh, or one server asked alone, told through a source's signals:
// it waits for the lookups of its names, then runs one sweep. A server
// asked alone is told by serversAnswered only. Answers are read and told a
// few milliseconds' worth per turn of the event loop, so that a burst of
// them (the sweep reads hundreds of datagrams in one go) never holds the
// window up.
class SweepRun {
public:
    SweepRun(ServerSource& out, const SweepOptions& options, const QStringList& masters,
             const QStringList& addresses, bool alone, std::function<void()> over);
    // Ends the sweep; nothing more is told.
    ~SweepRun();
    SweepRun(const SweepRun&) = delete;
    SweepRun& operator=(const SweepRun&) = delete;

    // The distinct host names to look up before start().
    QStringList hosts() const;
    // A lookup's result; false when the run did not wait for it.
    bool take(const QString& host, const HostAddresses& result);
    bool ready() const { return awaited_.isEmpty(); }
    bool started() const { return sweep_ != nullptr; }
    void start();
    // Tells nothing more from now on, also from inside one of its own
    // calls out: the owner may then drop it once that call returns.
    void hush();

private:
    // A master or server as the browser spelled it, and its parts.
    struct Target {
        QString spelling;
        QString host;
        std::optional<quint16> port;
    };
    struct MasterTally {
        int remaining = 0;  // addresses of its name not yet final
        int listed = 0;
        bool answered = false;
        QString error;
    };

    static Target target(const QString& spelling, int defaultPort);
    std::vector<std::uint32_t> addressesOf(const Target& target) const;
    void addServers();
    void addMasters();
    void report(const MasterReport& master);
    void failAll(int winsockError);
    void connectSweep();
    void tellListed(const QString& name);
    void listEarly(std::size_t master);
    void listNew();
    void serverFinished(std::size_t index);
    void tellAnswers();
    void masterFinished(std::size_t index);
    void tellProgress();
    void end();

    ServerSource& out_;
    SweepOptions options_;
    std::vector<Target> servers_;
    std::vector<Target> masters_;
    bool alone_;
    std::function<void()> over_;

    QSet<QString> awaited_;
    QHash<QString, HostAddresses> found_;
    std::unique_ptr<ServerSweep> sweep_;
    std::vector<QStringList> rowNames_;               // per sweep server: the rows it answers
    std::vector<std::vector<int>> mastersOfAddress_;  // per sweep master: indexes in masters_
    std::vector<MasterTally> tallies_;                // per master
    std::size_t listedUpTo_ = 0;                      // sweep servers told as listed
    std::vector<std::size_t> listedEarly_;            // per sweep master: entries told
    QSet<QString> listedNames_;                       // rows told as listed
    QHash<quint64, QString> spellingOf_;              // endpoint key -> the user's spelling
    QStringList unreachable_;                         // servers never asked
    std::deque<std::size_t> untold_;                  // sweep servers final, not yet told
    QTimer nextTurn_;                                 // tells the next of them
    bool sweepOver_ = false;
    bool hushed_ = false;
    int done_ = 0;
};
