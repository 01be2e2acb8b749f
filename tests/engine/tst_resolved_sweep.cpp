// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The engine's road from spellings to results: names looked up, servers
// and masters asked in one sweep, each result led back to its spellings.
#include "engine/LoopPeer.h"
#include "support/SampleReply.h"
#include "support/ThreadCount.h"

#include "engine/MasterProtocol.h"
#include "engine/ResolvedSweep.h"
#include "query/StatusExchange.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Runs ResolvedSweep against loopback peers that play the servers and the master. The first test
// follows a whole run: spellings are added, start() sets off lookups and queries, and once
// finished arrives the signals and index tables are checked against each other. The second cancels
// straight after start() and checks that nothing comes of the lookup. Both depend on localhost
// resolving on the machine.
constexpr std::uint32_t kLoopback = 0x7F000001;
const QByteArray kMasterRequestBytes(engine::kMasterRequest.data(),
                                     qsizetype(engine::kMasterRequest.size()));
const QByteArray kStatusRequestBytes(kStatusRequest.data(), qsizetype(kStatusRequest.size()));

// The script answers the exact status request and stays silent on any other bytes.
LoopPeer::Script answering()
{
    return [](LoopPeer& self, int, const QByteArray& bytes) {
        if (bytes == kStatusRequestBytes)
            self.reply(kSampleReply);
    };
}

SweepTarget target(const QString& host, quint16 port)
{
    return {host + u':' + QString::number(port), host, port};
}

}  // namespace

class ResolvedSweepTest : public QObject {
    Q_OBJECT
private slots:
    void spellingsLeadToResults();
    void nothingAfterCancelDuringLookup();
};

void ResolvedSweepTest::spellingsLeadToResults()
{
    LoopPeer first(answering());
    LoopPeer listed(answering());
    const quint16 closed = unusedLoopbackPort();
    // The master names one server already given and one new, so the run has to merge the first and
    // append the second. The script captures both peers by reference, so they are declared before
    // the master and outlive it.
    LoopPeer master([&](LoopPeer& self, int, const QByteArray& bytes) {
        if (bytes == kMasterRequestBytes)
            self.reply(masterListDatagram({first.endpoint(), listed.endpoint()}));
    });
    SweepOptions options;
    options.masterQuietGapMs = 50;
    ResolvedSweep run(options);
    run.addServer(target(u"127.0.0.1"_qs, first.endpoint().port));
    run.addServer(target(u"localhost"_qs, first.endpoint().port));  // the same server
    // A spelling with no host and port 0 leads to no server, yet it keeps its place in given(), so
    // the next spelling is still number 3.
    run.addServer({u"refused"_qs, {}, 0});
    run.addServer(target(u"127.0.0.1"_qs, closed));
    run.addMaster(target(u"localhost"_qs, master.endpoint().port));

    std::vector<std::pair<std::size_t, std::size_t>> listings;
    std::vector<QString> events;
    connect(&run, &ResolvedSweep::ready, this, [&](int error) {
        // A failed QCOMPARE returns from the lambda only; the test is marked failed but goes on
        // running.
        QCOMPARE(error, 0);
        events.push_back(u"ready"_qs);
    });
    connect(&run, &ResolvedSweep::serversListed, this,
            [&](std::size_t from, std::size_t to) { listings.emplace_back(from, to); });
    connect(&run, &ResolvedSweep::serverFinished, this,
            [&](std::size_t server) { events.push_back(u"server "_qs + QString::number(server)); });
    connect(&run, &ResolvedSweep::masterFinished, this,
            [&](std::size_t index) { events.push_back(u"master "_qs + QString::number(index)); });
    // The spy has to exist before start(), or an early signal would be missed.
    QSignalSpy finished(&run, &ResolvedSweep::finished);
    run.start();
    QVERIFY(finished.wait(30000));

    const std::vector<ResolvedSweep::Given>& given = run.given();
    // Two numberings meet here: spellings 0 and 1 share server 0, spelling 2 has none, and
    // spelling 3 is server 1. givenOf() goes the other way, from a server to its spellings.
    QCOMPARE(given[0].server, std::optional<std::size_t>(0));
    QCOMPARE(given[0].endpoint, std::optional<Endpoint>(first.endpoint()));
    QCOMPARE(given[1].server, std::optional<std::size_t>(0));
    QVERIFY(given[1].repeat && !given[0].repeat);
    QVERIFY(!given[2].server && !given[2].endpoint);
    QCOMPARE(given[3].server, std::optional<std::size_t>(1));
    QCOMPARE(run.givenOf(0), (std::vector<std::size_t>{0, 1}));
    QVERIFY(run.givenOf(2).empty());  // listed by the master only

    const ServerSweep& sweep = *run.sweep();
    // Three servers come from four spellings and two listed entries: given ones first, in order,
    // then the newly listed one.
    QCOMPARE(sweep.servers(),
             (std::vector<Endpoint>{first.endpoint(), {kLoopback, closed}, listed.endpoint()}));
    QCOMPARE(sweep.order(), (std::vector<std::size_t>{0, 1, 2}));
    QCOMPARE(sweep.outcome(0).state, ServerOutcome::State::Answered);
    QCOMPARE(sweep.outcome(1).state, ServerOutcome::State::Failed);
    QCOMPARE(sweep.outcome(2).state, ServerOutcome::State::Answered);
    QCOMPARE(run.masters()[0].addresses.size(), std::size_t(1));
    QCOMPARE(run.masterOf(0), std::size_t(0));
    QCOMPARE(sweep.masterOutcome(0).state, MasterOutcome::State::Listed);
    // The given servers at once, the one only the master names when read.
    QCOMPARE(listings, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 3}}));
    // Only ready has a fixed place. Servers and master may finish in any order, so the rest are
    // counted: five events in all, with each of the four expected exactly once, leaves no room for
    // extras.
    QCOMPARE(events.front(), u"ready"_qs);
    QCOMPARE(events.size(), std::size_t(5));
    for (const QString& expected : {u"server 0"_qs, u"server 1"_qs, u"server 2"_qs, u"master 0"_qs})
        QVERIFY2(std::ranges::count(events, expected) == 1, qPrintable(expected));
}

// Cancelled while its names are looked up, the run asks nobody and emits
// nothing, and may go at once.
void ResolvedSweepTest::nothingAfterCancelDuringLookup()
{
    // This peer would answer if asked, so its count of zero at the end shows that no query was
    // sent.
    LoopPeer server(answering());
    auto run = std::make_unique<ResolvedSweep>();
    run->addServer(target(u"localhost"_qs, server.endpoint().port));
    QSignalSpy ready(run.get(), &ResolvedSweep::ready);
    QSignalSpy finished(run.get(), &ResolvedSweep::finished);
    // Taken after the peer is set up and before start(), so that only threads begun by the run
    // raise the count.
    const qsizetype threadsBefore = threadCount();
    run->start();
    // No events are processed between start() and cancel(), so a queued lookup result cannot
    // arrive before the cancellation.
    run->cancel();
    // Once the lookup of localhost has ended, its result is delivered and
    // must be dropped.
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), threadsBefore, 30000);
    // The wait can end with the result still queued. Delivering it here makes the zero counts
    // below meaningful, since otherwise they could pass merely because nothing had arrived yet.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ready.count(), 0);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(server.received(), 0);
    run.reset();
}

QTEST_GUILESS_MAIN(ResolvedSweepTest)
#include "tst_resolved_sweep.moc"
