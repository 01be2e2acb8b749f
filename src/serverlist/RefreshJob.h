// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/ResolvedSweep.h"
#include "query/ReplyContent.h"
#include "serverlist/ServerSource.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <vector>

// One refresh of the browser, or one server asked alone, on the engine:
// the engine's resolved sweep of the spellings, each answer read into the
// browser's row, emitted in batches a few milliseconds apart, so that a
// burst of answers reaches the window in a few calls. Meant to live on a
// thread of its own: it needs nothing of the window's.
class RefreshJob : public QObject {
    Q_OBJECT
public:
    RefreshJob(const SweepOptions& options, const QStringList& masters,
               const QStringList& addresses, bool alone);

    // Starts the run; every signal comes after this returns.
    void start();

signals:
    void serversListed(const QStringList& addresses);
    void serversAnswered(const std::vector<ServerRow>& rows);
    void masterOutcome(const MasterReport& outcome);
    void serversCapped(qsizetype kept, qsizetype leftOut);
    void progress(int done, int total);
    // The run is over and everything of it was emitted.
    void finished();

private:
    // A master's name and how its addresses went.
    struct MasterTally {
        int remaining = 0;  // addresses not yet final
        int listed = 0;
        bool answered = false;
        QString error;
    };

    static SweepTarget target(const QString& spelling, int defaultPort);
    static QString keyOf(const ResolvedSweep::Given& given);
    static ServerRow givenRow(const ResolvedSweep::Given& given, ServerOutcome outcome);
    void ready(int socketError);
    void answerUnasked();
    void reportUnaskedMasters(int socketError);
    void listServers(std::size_t from, std::size_t to);
    void serverFinished(std::size_t server);
    void masterFinished(std::size_t sweepMaster);
    void list(const QString& address);
    void answer(ServerRow row);
    void report(const MasterReport& master);
    void flushSoon();
    void flush();
    void flushAll();
    void sweepOver();

    ResolvedSweep run_;
    const bool alone_;
    const Spectators spectators_;  // whether the request asks for them
    std::vector<MasterTally> tallies_;
    QSet<QString> listed_;
    int unasked_ = 0;  // given servers that could not be asked
    int done_ = 0;
    QStringList pendingListed_;
    std::vector<ServerRow> pendingAnswers_;
    QTimer flusher_;
};
