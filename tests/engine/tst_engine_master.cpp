// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Master lists: the reading of one datagram, and the engine asking
// loopback masters and then the servers they list, hostile masters too.
#include "engine/LoopPeer.h"
#include "support/SampleReply.h"

#include "core/WinsockErrors.h"
#include "engine/MasterProtocol.h"
#include "engine/MasterReply.h"
#include "engine/ServerSweep.h"
#include "query/StatusExchange.h"

#include <QSignalSpy>
#include <QtTest>

using State = ServerOutcome::State;
using MasterState = MasterOutcome::State;

namespace {

const QByteArray kMasterRequestBytes(engine::kMasterRequest.data(),
                                     qsizetype(engine::kMasterRequest.size()));
const QByteArray kStatusRequestBytes(kStatusRequest.data(), qsizetype(kStatusRequest.size()));
constexpr std::uint32_t kLoopback = 0x7F000001;

QByteArray entryBytes(std::uint32_t address, std::uint16_t port)
{
    std::string bytes;
    engine::appendMasterEntry(bytes, engine::MasterEntry{address, port});
    return QByteArray::fromStdString(bytes);
}

QByteArray replyOf(std::size_t server)
{
    return kHeader + "\\hostname\\Server " + QByteArray::number(qulonglong(server)) + "\n";
}

// Game servers on loopback; each answers every status request with its number.
class ServerFarm {
public:
    explicit ServerFarm(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            peers_.push_back(
                std::make_unique<LoopPeer>([i](LoopPeer& self, int, const QByteArray& bytes) {
                    if (bytes == kStatusRequestBytes)
                        self.reply(replyOf(i));
                }));
    }
    Endpoint at(std::size_t i) const { return peers_.at(i)->endpoint(); }
    int requests(std::size_t i) const { return peers_.at(i)->receivedOf(kStatusRequestBytes); }
    std::size_t size() const { return peers_.size(); }

private:
    std::vector<std::unique_ptr<LoopPeer>> peers_;
};

// A master on loopback. It answers each list request with its datagrams,
// one per turn of the event loop (a long list would not fit a receive
// buffer at once), or, flooding, with them over and over until it is gone.
class TestMaster {
public:
    explicit TestMaster(std::vector<QByteArray> datagrams, bool flood = false, int spacingMs = 0)
        : datagrams_(std::move(datagrams)),
          flood_(flood),
          spacingMs_(spacingMs),
          peer_([this](LoopPeer& self, int, const QByteArray& bytes) {
              if (bytes == kMasterRequestBytes)
                  answer(self.receivedOf(kMasterRequestBytes), self.lastSender());
              else if (bytes == kStatusRequestBytes)
                  self.reply(kSampleReply);  // a master that is also a game server
          })
    {
    }
    Endpoint endpoint() const { return peer_.endpoint(); }
    int listRequests() const { return peer_.receivedOf(kMasterRequestBytes); }
    int statusRequests() const { return peer_.receivedOf(kStatusRequestBytes); }
    void setDatagrams(std::vector<QByteArray> datagrams) { datagrams_ = std::move(datagrams); }
    // Which of its datagrams it sends to each ask, as if the others were
    // lost on the way; an ask beyond these gets them all.
    void setAnswers(std::vector<std::vector<std::size_t>> answers)
    {
        answers_ = std::move(answers);
    }
    LoopPeer& peer() { return peer_; }

private:
    void answer(int ask, Endpoint to)
    {
        if (std::size_t(ask) > answers_.size()) {
            sendFrom(0, to);
            return;
        }
        for (const std::size_t datagram : answers_[std::size_t(ask) - 1])
            peer_.sendTo(to, datagrams_.at(datagram));
    }

    void sendFrom(std::size_t next, Endpoint to)
    {
        if (flood_ && !datagrams_.empty())
            next %= datagrams_.size();
        if (next >= datagrams_.size())
            return;
        peer_.sendTo(to, datagrams_[next]);
        QTimer::singleShot(spacingMs_, &context_, [this, next, to] { sendFrom(next + 1, to); });
    }

    std::vector<QByteArray> datagrams_;
    std::vector<std::vector<std::size_t>> answers_;
    bool flood_;
    int spacingMs_;
    LoopPeer peer_;
    QObject context_;  // ends the pending sends with the master
};

SweepOptions testOptions()
{
    SweepOptions options;
    options.timeoutMs = 2000;
    options.masterQuietGapMs = 100;
    return options;
}

bool runToTheEnd(ServerSweep& sweep)
{
    QSignalSpy finished(&sweep, &ServerSweep::finished);
    return sweep.start() == 0 && finished.wait(60000);
}

std::vector<std::size_t> numbers(const QString& text)
{
    std::vector<std::size_t> result;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        result.push_back(part.toULongLong());
    return result;
}

// "0,1|2": a list of two datagrams naming the farm's servers 0 and 1, then 2.
std::vector<QByteArray> listOf(const QString& spec, const ServerFarm& farm, bool prefix)
{
    std::vector<QByteArray> datagrams;
    for (const QString& datagram : spec.split(u'|')) {
        std::vector<Endpoint> servers;
        for (std::size_t i : numbers(datagram))
            servers.push_back(farm.at(i));
        datagrams.push_back(masterListDatagram(servers, prefix));
    }
    return datagrams;
}

}  // namespace

class EngineMasterTest : public QObject {
    Q_OBJECT
private slots:
    void listedServers_data();
    void listedServers();
    void listsOnly();
    void strangerIgnored();
    void malformedEntries();
    void masterListsItself();
    void mastersThatDoNotAnswer();
    void listedServersAskedWhileALaterMasterIsAwaited();
    void capOfTheRun();
    void hostileMaster_data();
    void hostileMaster();
    void slowList();
    void floodingMaster();
    void lostDatagramsAskedAgain_data();
    void lostDatagramsAskedAgain();
    void listedServersAskedAtOnce();
    void orderWaitsForTheMasterBefore();
    void nothingAfterCancel();
    void localServersOfPublicMasters_data();
    void localServersOfPublicMasters();
};

void EngineMasterTest::listedServers_data()
{
    QTest::addColumn<QString>("given");    // the farm's servers given before the masters
    QTest::addColumn<QString>("masters");  // per master, separated by ';'
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QString>("order");       // servers() as the farm's numbers
    QTest::addColumn<QString>("listed");      // distinct servers per master
    QTest::addColumn<QString>("duplicates");  // repeated entries per master
    QTest::newRow("one datagram") << ""
                                  << "0,1,2" << true << "0,1,2"
                                  << "3"
                                  << "0";
    QTest::newRow("several datagrams") << ""
                                       << "0|1,2|3" << true << "0,1,2,3"
                                       << "4"
                                       << "0";
    QTest::newRow("without the FF prefix") << ""
                                           << "0,1|2" << false << "0,1,2"
                                           << "3"
                                           << "0";
    QTest::newRow("repeats within a master") << ""
                                             << "0,0,1|1,0" << true << "0,1"
                                             << "2"
                                             << "3";
    QTest::newRow("two masters, merged in their order") << ""
                                                        << "0,1;2,1,3" << true << "0,1,2,3"
                                                        << "2,3"
                                                        << "0,0";
    QTest::newRow("the second master lists the first's again") << ""
                                                               << "2;0,1,2" << true << "2,0,1"
                                                               << "1,3"
                                                               << "0,0";
    QTest::newRow("given servers first, listed ones not again") << "1"
                                                                << "0,1" << true << "1,0"
                                                                << "2"
                                                                << "0";
}

// Every master is asked twice on a clean link, its servers merged in the
// masters' order, and every distinct server asked exactly once.
void EngineMasterTest::listedServers()
{
    QFETCH(QString, given);
    QFETCH(QString, masters);
    QFETCH(bool, prefix);
    QFETCH(QString, order);
    QFETCH(QString, listed);
    QFETCH(QString, duplicates);

    ServerFarm farm(5);
    std::vector<std::unique_ptr<TestMaster>> testMasters;
    for (const QString& spec : masters.split(u';'))
        testMasters.push_back(std::make_unique<TestMaster>(listOf(spec, farm, prefix)));
    ServerSweep sweep(testOptions());
    for (std::size_t i : numbers(given))
        QVERIFY(sweep.addServer(farm.at(i)));
    for (const auto& master : testMasters)
        QVERIFY(sweep.addMaster(master->endpoint()));
    QVERIFY(runToTheEnd(sweep));

    const std::vector<std::size_t> expected = numbers(order);
    QCOMPARE(sweep.servers().size(), expected.size());
    QCOMPARE(sweep.order().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::size_t server = sweep.order()[i];
        QCOMPARE(sweep.servers()[server], farm.at(expected[i]));
        QCOMPARE(sweep.outcome(server).state, State::Answered);
        QCOMPARE(sweep.outcome(server).datagrams,
                 std::vector<std::string>{replyOf(expected[i]).toStdString()});
    }
    for (std::size_t i = 0; i < farm.size(); ++i)
        QCOMPARE(farm.requests(i), std::ranges::count(expected, i) ? 1 : 0);
    const std::vector<std::size_t> listedCounts = numbers(listed);
    const std::vector<std::size_t> duplicateCounts = numbers(duplicates);
    for (std::size_t m = 0; m < testMasters.size(); ++m) {
        const MasterOutcome& outcome = sweep.masterOutcome(m);
        QCOMPARE(outcome.state, MasterState::Listed);
        QCOMPARE(outcome.address, testMasters[m]->endpoint());
        // Asked again once, and the second answer confirmed the list.
        QCOMPARE(outcome.attempts, 2);
        QCOMPARE(testMasters[m]->listRequests(), 2);
        QCOMPARE(outcome.servers, listedCounts[m]);
        QCOMPARE(outcome.duplicates, duplicateCounts[m]);
        QCOMPARE(outcome.malformed, std::size_t(0));
    }
    QVERIFY(!sweep.capped());
}

// Asking the masters only: the given and listed servers are gathered as
// always, and not one status request leaves.
void EngineMasterTest::listsOnly()
{
    ServerFarm farm(3);
    TestMaster master(listOf(u"1,0|2"_qs, farm, true));
    SweepOptions options = testOptions();
    options.askServers = false;
    ServerSweep sweep(options);
    QSignalSpy serversFinished(&sweep, &ServerSweep::serverFinished);
    QVERIFY(sweep.addServer(farm.at(0)));
    QVERIFY(sweep.addMaster(master.endpoint()));
    QVERIFY(runToTheEnd(sweep));
    QCOMPARE(sweep.servers(), (std::vector<Endpoint>{farm.at(0), farm.at(1), farm.at(2)}));
    QCOMPARE(sweep.masterOutcome(0).servers, std::size_t(3));
    QCOMPARE(serversFinished.count(), 0);
    for (std::size_t i = 0; i < farm.size(); ++i) {
        QCOMPARE(farm.requests(i), 0);
        QCOMPARE(sweep.outcome(i).attempts, 0);
    }
}

// A list from an address that was not asked names nobody.
void EngineMasterTest::strangerIgnored()
{
    ServerFarm farm(2);
    LoopPeer stranger;
    TestMaster master({masterListDatagram({farm.at(0)})});
    ServerSweep sweep(testOptions());
    sweep.addMaster(master.endpoint());
    QSignalSpy finished(&sweep, &ServerSweep::finished);
    QCOMPARE(sweep.start(), 0);
    stranger.sendTo({kLoopback, sweep.localPort()}, masterListDatagram({farm.at(1)}));
    QVERIFY(finished.wait(60000));
    QCOMPARE(sweep.servers(), std::vector<Endpoint>{farm.at(0)});
    QCOMPARE(farm.requests(1), 0);
    QCOMPARE(sweep.masterOutcome(0).servers, std::size_t(1));
}

// Entries that name no server are skipped and counted; nothing is sent to
// them (the multicast and broadcast ones never become servers).
void EngineMasterTest::malformedEntries()
{
    ServerFarm farm(2);
    QByteArray datagram = masterListDatagram({farm.at(0)});
    datagram += entryBytes(0, 27500);           // 0.0.0.0
    datagram += entryBytes(kLoopback, 0);       // port 0
    datagram += entryBytes(0xE0000001, 27500);  // 224.0.0.1
    datagram += entryBytes(0xEFFFFFFA, 1900);   // 239.255.255.250
    datagram += entryBytes(0xFFFFFFFF, 27500);  // broadcast
    datagram += entryBytes(kLoopback, farm.at(1).port);
    datagram += "\x7F\x00\x00";  // a cut entry
    TestMaster master({datagram});
    ServerSweep sweep(testOptions());
    sweep.addMaster(master.endpoint());
    QVERIFY(runToTheEnd(sweep));
    QCOMPARE(sweep.servers(), (std::vector<Endpoint>{farm.at(0), farm.at(1)}));
    QCOMPARE(sweep.masterOutcome(0).malformed, std::size_t(6));
    QCOMPARE(sweep.masterOutcome(0).servers, std::size_t(2));
    QCOMPARE(sweep.outcome(1).state, State::Answered);
}

// A master that lists its own address is asked for its status like any server.
void EngineMasterTest::masterListsItself()
{
    ServerFarm farm(1);
    TestMaster master({});
    master.setDatagrams({masterListDatagram({master.endpoint(), farm.at(0)})});
    ServerSweep sweep(testOptions());
    sweep.addMaster(master.endpoint());
    QVERIFY(runToTheEnd(sweep));
    QCOMPARE(sweep.servers(), (std::vector<Endpoint>{master.endpoint(), farm.at(0)}));
    QCOMPARE(sweep.outcome(0).state, State::Answered);
    QCOMPARE(sweep.outcome(0).datagrams, std::vector<std::string>{kSampleReply.toStdString()});
    QCOMPARE(master.listRequests(), 2);
    QCOMPARE(master.statusRequests(), 1);
    QCOMPARE(farm.requests(0), 1);
}

// A silent master is asked five times, a closed one fails at once;
// the list of the one that answers is queried all the same.
void EngineMasterTest::mastersThatDoNotAnswer()
{
    ServerFarm farm(1);
    TestMaster answering({masterListDatagram({farm.at(0)})});
    LoopPeer silent;
    const Endpoint closed{kLoopback, unusedLoopbackPort()};
    SweepOptions options = testOptions();
    options.timeoutMs = 150;
    ServerSweep sweep(options);
    sweep.addMaster(silent.endpoint());
    sweep.addMaster(closed);
    sweep.addMaster(answering.endpoint());
    std::vector<std::size_t> emitted;
    connect(&sweep, &ServerSweep::masterFinished, this,
            [&](std::size_t index) { emitted.push_back(index); });
    QVERIFY(runToTheEnd(sweep));
    QCOMPARE(sweep.masterOutcome(0).state, MasterState::TimedOut);
    // A master is asked five times, whatever the servers' retries: its list
    // is what the run stands on.
    QCOMPARE(sweep.masterOutcome(0).attempts, kMostMasterAsks);
    QCOMPARE(silent.receivedOf(kMasterRequestBytes), kMostMasterAsks);
    QCOMPARE(sweep.masterOutcome(1).state, MasterState::Failed);
    QCOMPARE(sweep.masterOutcome(1).winsockError, int(Winsock::WSAECONNRESET));
    QCOMPARE(sweep.masterOutcome(2).state, MasterState::Listed);
    QCOMPARE(emitted.size(), std::size_t(3));
    QCOMPARE(sweep.servers(), std::vector<Endpoint>{farm.at(0)});
    QCOMPARE(sweep.outcome(0).state, State::Answered);
}

// The servers of a master that answered are asked while a master after
// it is still awaited.
void EngineMasterTest::listedServersAskedWhileALaterMasterIsAwaited()
{
    ServerFarm farm(1);
    TestMaster answering({masterListDatagram({farm.at(0)})});
    LoopPeer silent;
    SweepOptions options = testOptions();
    options.timeoutMs = 200;
    ServerSweep sweep(options);
    sweep.addMaster(answering.endpoint());
    sweep.addMaster(silent.endpoint());
    bool mastersDoneWhenAnswered = true;
    connect(&sweep, &ServerSweep::serverFinished, this,
            [&](std::size_t) { mastersDoneWhenAnswered = sweep.mastersDone(); });
    QVERIFY(runToTheEnd(sweep));
    QCOMPARE(sweep.outcome(0).state, State::Answered);
    QVERIFY(!mastersDoneWhenAnswered);
    QCOMPARE(sweep.masterOutcome(1).state, MasterState::TimedOut);
}

// Given and listed servers together stay within the cap: the first ones
// are kept, the run says it was capped, the others are never asked.
void EngineMasterTest::capOfTheRun()
{
    ServerFarm farm(12);
    std::vector<Endpoint> listed;
    for (std::size_t i = 2; i < farm.size(); ++i)
        listed.push_back(farm.at(i));
    TestMaster master({masterListDatagram(listed)});
    SweepOptions options = testOptions();
    options.maxServers = 6;
    ServerSweep sweep(options);
    sweep.addServer(farm.at(0));
    sweep.addServer(farm.at(1));
    sweep.addMaster(master.endpoint());
    QVERIFY(runToTheEnd(sweep));
    QVERIFY(sweep.capped());
    QCOMPARE(sweep.servers().size(), std::size_t(6));
    QCOMPARE(sweep.leftOut(), std::size_t(6));  // ten listed, four kept
    for (std::size_t i = 0; i < farm.size(); ++i)
        QCOMPARE(farm.requests(i), i < 6 ? 1 : 0);
    QVERIFY(!sweep.addServer(farm.at(11)));
}

enum Hostility { HundredThousandEntries, OneAddressTenThousandTimes, OddLengths };

void EngineMasterTest::hostileMaster_data()
{
    QTest::addColumn<int>("hostility");
    QTest::addColumn<int>("servers");
    QTest::addColumn<int>("malformed");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<int>("beyondCap");
    QTest::newRow("100,000 entries") << int(HundredThousandEntries) << 65536 << 0 << 0 << 34464;
    // Two different datagrams of 5,000 entries naming one server.
    QTest::newRow("one address 10,000 times")
        << int(OneAddressTenThousandTimes) << 1 << 0 << 9999 << 0;
    QTest::newRow("odd lengths") << int(OddLengths) << 5 << 5 << 0 << 0;
}

// Hostile lists end with the right counts and no server asked twice.
void EngineMasterTest::hostileMaster()
{
    QFETCH(int, hostility);
    QFETCH(int, servers);
    QFETCH(int, malformed);
    QFETCH(int, duplicates);
    QFETCH(int, beyondCap);

    ServerFarm farm(5);
    std::vector<QByteArray> datagrams;
    // The most a datagram holds: 65,502 bytes, longer than a status reply may be.
    constexpr std::size_t kEntriesPerDatagram = 10916;
    switch (hostility) {
    case HundredThousandEntries:
        // 127.1.0.0 and up: nobody listens there, and they are not asked.
        for (std::size_t first = 0; first < 100'000; first += kEntriesPerDatagram) {
            std::vector<Endpoint> entries;
            for (std::size_t i = first;
                 i < std::min<std::size_t>(first + kEntriesPerDatagram, 100'000); ++i)
                entries.push_back({0x7F010000 + std::uint32_t(i), 27500});
            datagrams.push_back(masterListDatagram(entries));
        }
        break;
    case OneAddressTenThousandTimes:
        // Two datagrams, not the same bytes (with and without the prefix).
        for (const bool prefix : {true, false})
            datagrams.push_back(
                masterListDatagram(std::vector<Endpoint>(5000, farm.at(0)), prefix));
        break;
    case OddLengths:
        for (std::size_t i = 0; i < farm.size(); ++i)
            datagrams.push_back(masterListDatagram({farm.at(i)})
                                + QByteArray(int(i % 5) + 1, '\x7F'));
        break;
    }
    TestMaster master(datagrams);
    ServerSweep sweep(testOptions());
    sweep.addMaster(master.endpoint());
    if (hostility == HundredThousandEntries)
        connect(&sweep, &ServerSweep::mastersFinished, &sweep, &ServerSweep::cancel);
    QSignalSpy mastersFinished(&sweep, &ServerSweep::mastersFinished);
    QSignalSpy finished(&sweep, &ServerSweep::finished);
    QCOMPARE(sweep.start(), 0);
    QVERIFY(mastersFinished.wait(60000));
    if (hostility != HundredThousandEntries)
        QVERIFY(finished.count() == 1 || finished.wait(60000));

    const MasterOutcome& outcome = sweep.masterOutcome(0);
    QCOMPARE(outcome.state, MasterState::Listed);
    QCOMPARE(outcome.datagrams, datagrams.size());
    QCOMPARE(outcome.servers, std::size_t(servers));
    QCOMPARE(outcome.malformed, std::size_t(malformed));
    QCOMPARE(outcome.duplicates, std::size_t(duplicates));
    QCOMPARE(outcome.beyondCap, std::size_t(beyondCap));
    QCOMPARE(sweep.servers().size(), std::size_t(servers));
    QCOMPARE(sweep.capped(), beyondCap > 0);
    QCOMPARE(sweep.leftOut(), std::size_t(beyondCap));
    for (std::size_t i = 0; i < farm.size(); ++i)
        QCOMPARE_LE(farm.requests(i), 1);
    // Each server is asked once as soon as it is listed: nobody listens at
    // 127.1.x.x, whose ports answer with an error at once, and the run was
    // cancelled once the lists were in.
    for (std::size_t i = 0; i < std::size_t(servers); ++i) {
        const ServerOutcome& server = sweep.outcome(i);
        QCOMPARE_LE(server.attempts, 1);
        if (hostility != HundredThousandEntries)
            QCOMPARE(server.state, State::Answered);
        else if (server.state != State::Pending)
            QCOMPARE(server.state, State::Failed);
    }
    QCOMPARE(sweep.outcome(0).attempts, 1);
}

// A list that trickles in over more than one timeout, as on a slow link,
// comes whole while its datagrams follow within the quiet gap.
void EngineMasterTest::slowList()
{
    ServerFarm farm(3);
    TestMaster master({masterListDatagram({farm.at(0)}), masterListDatagram({farm.at(1)}),
                       masterListDatagram({farm.at(2)})},
                      false, 120);
    SweepOptions options = testOptions();
    options.timeoutMs = 100;
    options.retries = 9;  // the list may take a second
    options.masterQuietGapMs = 1000;
    ServerSweep sweep(options);
    sweep.addMaster(master.endpoint());
    // Each datagram is reported as it comes, while the list is still open.
    std::vector<std::size_t> grown;
    connect(&sweep, &ServerSweep::masterListGrew, this, [&](std::size_t index) {
        QCOMPARE(sweep.masterOutcome(index).state, MasterState::Pending);
        grown.push_back(sweep.masterServers(index).size());
    });
    QVERIFY(runToTheEnd(sweep));
    QCOMPARE(grown, (std::vector<std::size_t>{1, 2, 3}));
    QCOMPARE(sweep.masterOutcome(0).datagrams, std::size_t(3));
    QCOMPARE(sweep.servers(), (std::vector<Endpoint>{farm.at(0), farm.at(1), farm.at(2)}));
}

// A master that never stops sending: its list ends as long after its first
// datagram as all attempts take, without another ask; its copies of the
// same datagrams count once, and each server it names is asked once.
void EngineMasterTest::floodingMaster()
{
    ServerFarm farm(2);
    TestMaster master(
        {masterListDatagram({farm.at(0), farm.at(1)}), masterListDatagram({farm.at(1)})}, true);
    SweepOptions options = testOptions();
    options.timeoutMs = 100;
    ServerSweep sweep(options);
    sweep.addMaster(master.endpoint());
    QVERIFY(runToTheEnd(sweep));
    const MasterOutcome& outcome = sweep.masterOutcome(0);
    QCOMPARE(outcome.state, MasterState::Listed);
    QCOMPARE(outcome.servers, std::size_t(2));
    QCOMPARE(outcome.datagrams, std::size_t(2));
    QCOMPARE(outcome.duplicates, std::size_t(1));
    QCOMPARE(master.listRequests(), 1);
    QCOMPARE(farm.requests(0), 1);
    QCOMPARE(farm.requests(1), 1);
}

// "0,2|-|0,1,2": the list's datagrams that reach the sweep per ask ("-"
// for none: the request or every answer lost).
std::vector<std::vector<std::size_t>> answersOf(const QString& spec)
{
    std::vector<std::vector<std::size_t>> answers;
    for (const QString& ask : spec.split(u'|'))
        answers.push_back(ask == u'-' ? std::vector<std::size_t>{} : numbers(ask));
    return answers;
}

void EngineMasterTest::lostDatagramsAskedAgain_data()
{
    QTest::addColumn<QString>("answers");  // per ask; later asks get every datagram
    QTest::addColumn<int>("asks");
    QTest::addColumn<int>("datagrams");  // distinct datagrams of the list read
    QTest::newRow("whole at once: one ask confirms") << "0,1,2" << 2 << 3;
    // Once an answer has lacked a datagram, two answers in a row confirm.
    QTest::newRow("one lost, then whole") << "0,2|0,1,2" << 4 << 3;
    QTest::newRow("first request lost") << "-" << 4 << 3;
    QTest::newRow("an answer lost entirely") << "0,1,2|-" << 4 << 3;
    QTest::newRow("a piece lost twice after a loss is still found") << "0|0,1|0,1|0,1,2" << 5 << 3;
    QTest::newRow("a piece each time: at most five asks") << "0|1|0|1|0|0,1,2" << 5 << 2;
    QTest::newRow("the last piece in the fifth answer") << "0|1|0|1|0,1,2" << 5 << 3;
    // Losing the same datagram in the first two answers looks like its end.
    QTest::newRow("a piece lost twice in a row is missed") << "0,1|0,1" << 2 << 2;
}

// A master's list has no count: it is asked for again until an answer
// brings back every datagram seen and nothing new (two in a row once one
// lacked a datagram), at most five times, and the answers are merged;
// copies count once.
void EngineMasterTest::lostDatagramsAskedAgain()
{
    QFETCH(QString, answers);
    QFETCH(int, asks);
    QFETCH(int, datagrams);
    ServerFarm farm(3);
    TestMaster master(listOf(u"0|1|2"_qs, farm, true));
    master.setAnswers(answersOf(answers));
    SweepOptions options = testOptions();
    options.timeoutMs = 150;
    options.masterQuietGapMs = 50;
    ServerSweep sweep(options);
    sweep.addMaster(master.endpoint());
    QVERIFY(runToTheEnd(sweep));
    const MasterOutcome& outcome = sweep.masterOutcome(0);
    QCOMPARE(outcome.state, MasterState::Listed);
    QCOMPARE(outcome.attempts, asks);
    QCOMPARE(master.listRequests(), asks);
    QCOMPARE(outcome.datagrams, std::size_t(datagrams));
    QCOMPARE(outcome.servers, std::size_t(datagrams));
    QCOMPARE(outcome.duplicates, std::size_t(0));
    QCOMPARE(sweep.order().size(), std::size_t(datagrams));
    for (std::size_t i = 0; i < std::size_t(datagrams); ++i)
        QCOMPARE(farm.requests(i), 1);
}

// The servers of a datagram are asked in the turn it is read, long
// before the master's list is over.
void EngineMasterTest::listedServersAskedAtOnce()
{
    ServerFarm farm(4);
    TestMaster master(listOf(u"0,1|2,3"_qs, farm, true), false, 30);
    SweepOptions options = testOptions();
    options.masterQuietGapMs = 500;
    ServerSweep sweep(options);
    sweep.addMaster(master.endpoint());
    std::vector<std::size_t> askedWhenListed;
    std::vector<std::size_t> orderWhenListed;
    connect(&sweep, &ServerSweep::masterListGrew, this, [&](std::size_t index) {
        QCOMPARE(sweep.masterOutcome(index).state, MasterState::Pending);
        for (std::size_t server = 0; server < sweep.servers().size(); ++server)
            askedWhenListed.push_back(std::size_t(sweep.outcome(server).attempts));
        orderWhenListed.push_back(sweep.order().size());
    });
    bool answeredWhileListing = false;
    connect(&sweep, &ServerSweep::serverFinished, this,
            [&] { answeredWhileListing = answeredWhileListing || !sweep.mastersDone(); });
    QVERIFY(runToTheEnd(sweep));
    // At the first datagram servers 0 and 1, at the second all four; the
    // only master's servers are in the order of the results at once.
    QCOMPARE(askedWhenListed, (std::vector<std::size_t>{1, 1, 1, 1, 1, 1}));
    QCOMPARE(orderWhenListed, (std::vector<std::size_t>{2, 4}));
    QVERIFY(answeredWhileListing);
    QCOMPARE(sweep.order().size(), std::size_t(4));
}

// A later master's servers are asked at once, but follow the earlier
// master's in the order of the results only once its list is over.
void EngineMasterTest::orderWaitsForTheMasterBefore()
{
    ServerFarm farm(2);
    QObject pending;
    LoopPeer slow([&](LoopPeer& self, int, const QByteArray& bytes) {
        if (bytes != kMasterRequestBytes)
            return;
        const Endpoint to = self.lastSender();
        QTimer::singleShot(150, &pending, [&self, to, &farm] {
            self.sendTo(to, masterListDatagram({farm.at(0)}));
        });
    });
    TestMaster quick({masterListDatagram({farm.at(1)})});
    SweepOptions options = testOptions();
    options.masterQuietGapMs = 50;
    ServerSweep sweep(options);
    sweep.addMaster(slow.endpoint());
    sweep.addMaster(quick.endpoint());
    std::vector<std::size_t> orderWhenAnswered;
    connect(&sweep, &ServerSweep::serverFinished, this,
            [&] { orderWhenAnswered.push_back(sweep.order().size()); });
    QVERIFY(runToTheEnd(sweep));
    // The quick master's server was answered before the slow master listed.
    QCOMPARE(orderWhenAnswered.front(), std::size_t(0));
    QCOMPARE(sweep.servers(), (std::vector<Endpoint>{farm.at(1), farm.at(0)}));
    QCOMPARE(sweep.order(), (std::vector<std::size_t>{1, 0}));
}

// A slot that cancels the sweep ends what it emits at once, also when one
// datagram or error concerns a master and a server: the ICMP error about a
// closed port given as both is not also emitted for the server.
void EngineMasterTest::nothingAfterCancel()
{
    const Endpoint closed{kLoopback, unusedLoopbackPort()};
    ServerSweep sweep(testOptions());
    sweep.addServer(closed);
    sweep.addMaster(closed);
    int masters = 0;
    int servers = 0;
    connect(&sweep, &ServerSweep::masterFinished, this, [&] {
        ++masters;
        sweep.cancel();
    });
    connect(&sweep, &ServerSweep::serverFinished, this, [&] {
        ++servers;
        sweep.cancel();
    });
    QSignalSpy finished(&sweep, &ServerSweep::finished);
    QCOMPARE(sweep.start(), 0);
    QTRY_COMPARE(masters + servers, 1);
    // Whatever else was due is given its turns: nothing more comes.
    QVERIFY(eventLoopRoundTrip());
    QCOMPARE(masters + servers, 1);
    QCOMPARE(finished.count(), 0);
}

void EngineMasterTest::localServersOfPublicMasters_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("mayList");
    const QStringList local{u"127.0.0.1"_qs,       u"127.255.255.254"_qs, u"0.1.2.3"_qs,
                            u"169.254.1.1"_qs,     u"10.0.0.1"_qs,        u"10.255.255.255"_qs,
                            u"172.16.0.1"_qs,      u"172.31.255.255"_qs,  u"192.168.0.1"_qs,
                            u"192.168.255.255"_qs, u"100.64.0.1"_qs,      u"100.127.255.255"_qs};
    const QStringList publicOnes{u"198.51.100.1"_qs,   u"172.15.255.255"_qs, u"172.32.0.0"_qs,
                                 u"100.63.255.255"_qs, u"100.128.0.0"_qs,    u"169.253.255.255"_qs,
                                 u"11.0.0.0"_qs,       u"192.169.0.0"_qs,    u"128.0.0.1"_qs};
    for (const QString& server : local) {
        QTest::addRow("public master, %s", qPrintable(server)) << "198.51.100.1" << server << false;
        QTest::addRow("loopback master, %s", qPrintable(server)) << "127.0.0.1" << server << true;
        QTest::addRow("LAN master, %s", qPrintable(server)) << "192.168.1.2" << server << true;
    }
    for (const QString& server : publicOnes)
        QTest::addRow("public master, public %s", qPrintable(server))
            << "198.51.100.1" << server << true;
}

// A master on the Internet cannot make the program ask this machine or its
// networks; a local master (the tests', a LAN's) may list anything.
void EngineMasterTest::localServersOfPublicMasters()
{
    QFETCH(QString, master);
    QFETCH(QString, server);
    QFETCH(bool, mayList);
    const auto endpoint = [](const QString& address) {
        quint32 value = 0;
        for (const QString& part : address.split(u'.'))
            value = value << 8 | part.toUInt();
        return Endpoint{value, 27500};
    };
    QCOMPARE(masterMayList(endpoint(master), endpoint(server)), mayList);
}

QTEST_GUILESS_MAIN(EngineMasterTest)
#include "tst_engine_master.moc"
