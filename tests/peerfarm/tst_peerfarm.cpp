// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The peer farm: its replies cut the way mvdsv cuts them, each server's plan
// within its bounds and the same for the same seed, its silent share and
// its servers' places, and the built tool answering the built brannix-query
// with every player of every server, over several loopback addresses, split
// over processes, with more sockets than the usual descriptor limit, and
// logging the time of every request it served.
#include "peerfarm/CommandLine.h"
#include "peerfarm/ServerPlan.h"
#include "udppeer/UdpPeer.h"

#include <sys/resource.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace peerfarm;

// Checks the farm at two levels. Packing, planning, the silent share and placing are called
// directly as functions, so they need no sockets. The rest starts the built farm as a child
// process, waits for its "ready" line, and only then reads the file given to --expected. That file
// links the two sides: its addresses are what brannix-query is asked about, and its player counts,
// delays and silent marks are what the answers and the timing log are held against. Closing the
// farm's standard input ends it. The tests share no state, since any directories, sockets and
// processes they use are their own.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// The length is given by hand, four 0xFF bytes and the letter. The letter can follow the last
// escape directly because n is not a hex digit.
const std::string kHeader("\xFF\xFF\xFF\xFFn", 5);

// The datagrams' texts, without the header and the closing NUL.
std::vector<std::string> textsOf(const std::vector<std::string>& datagrams)
{
    // Cuts by position and does not look at what it removes, so packsLikeMvdsv checks the header
    // and the NUL itself. With the text "ab" a datagram has 5 + 2 + 1 = 8 bytes, and substr(5, 2)
    // gives the text back. A datagram has to hold at least those 6 framing bytes, or the length
    // wraps round.
    std::vector<std::string> texts;
    for (const std::string& d : datagrams)
        texts.push_back(d.substr(kHeader.size(), d.size() - kHeader.size() - 1));
    return texts;
}

// Counts newlines over the whole reply rather than lines per datagram, so a player line whose
// newline opens the second datagram still counts once. A reply with a settings line and 32 players
// has 33 newlines and gives 32.
int playerLines(const std::vector<std::string>& datagrams)
{
    std::string text;
    for (const std::string& t : textsOf(datagrams))
        text += t;
    return int(std::count(text.begin(), text.end(), '\n')) - 1;  // less the settings line
}

// The -1 defaults are what QMap::value() returns for an address that is not in the map. No real
// player count equals -1, so an unknown server fails the comparison instead of passing by chance.
struct Expected {
    int players = -1;
    int delayMs = -1;
    bool silent = false;
};

// "ADDR:PORT PLAYERS DELAY_MS answering|silent" lines by address, in order.
QList<QPair<QString, Expected>> readExpectedLines(const QString& path)
{
    // A file that cannot be opened gives an empty list, and a line without four fields or with
    // another last word is skipped. Neither is reported here, so callers compare the number of
    // lines with the number of servers they asked for.
    QFile file(path);
    QList<QPair<QString, Expected>> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().trimmed().split(' ');
        if (f.size() == 4 && (f[3] == "silent" || f[3] == "answering"))
            lines.append(
                {QString::fromLatin1(f[0]), {f[1].toInt(), f[2].toInt(), f[3] == "silent"}});
    }
    return lines;
}

// For lookups by address. The map sorts by the address as text, so the servers' index order is
// lost, and two lines with the same address become one, which the callers' size checks would show.
QMap<QString, Expected> readExpected(const QString& path)
{
    QMap<QString, Expected> expected;
    for (const auto& [address, line] : readExpectedLines(path))
        expected.insert(address, line);
    return expected;
}

// One line of the farm's timing log.
struct Served {
    QString address;
    int attempt = 0;
    qint64 arrivalNs = 0;
    qint64 departureNs = -1;  // -1: not answered
};

// Skips lines that do not have four fields and returns nothing when the file cannot be opened, so
// it can be called before the farm has written anything. A departure of "-" becomes -1.
QList<Served> readTiming(const QString& path)
{
    QFile file(path);
    QList<Served> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().trimmed().split(' ');
        if (f.size() == 4)
            lines.append({QString::fromLatin1(f[0]), f[1].toInt(), f[2].toLongLong(),
                          f[3] == "-" ? -1 : f[3].toLongLong()});
    }
    return lines;
}

// The timing log once it has at least `count` lines (it is written out
// whenever the farm has no reply due).
QList<Served> awaitTiming(const QString& path, qsizetype count)
{
    // Rereads the whole file up to 100 times, 50 ms apart, so it gives up after about 5 seconds.
    // It then returns what it last read, which may be too few lines; the caller has to check the
    // size or the contents.
    QList<Served> lines;
    for (int tries = 0; tries < 100 && (lines = readTiming(path)).size() < count; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return lines;
}

// The built farm, started with its arguments; stopped at the end of its input.
class FarmProcess {
public:
    explicit FarmProcess(const QStringList& args, int descriptorLimit = 0)
    {
        // The modifier runs in the child between fork and exec, so it has to be set before start()
        // and leaves the test's own limit alone. It should do no more than plain system calls
        // there.
        if (descriptorLimit > 0)
            process_.setChildProcessModifier([descriptorLimit] {
                // The current limits are read first so that only the soft one changes. With the
                // hard limit kept, the farm is still able to raise its soft limit again.
                rlimit limit{};
                ::getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = rlim_t(descriptorLimit);
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        process_.start(QStringLiteral(PEERFARM_EXE), args);
        // Blocks until the farm prints something, for at most 20 seconds. After a timeout or an
        // early exit ready_ stays empty, so tests read it with value(), which gives an empty array
        // for a missing field.
        if (process_.waitForReadyRead(20000))
            ready_ = process_.readLine().trimmed().split(' ');
    }
    ~FarmProcess()
    {
        // Ends the farm by closing its input, kills it if it is still running after 10 seconds,
        // and then waits once more so that a killed process is gone as well. Blocking here means
        // that a farm started after this one does not overlap it.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished();
    }
    FarmProcess(const FarmProcess&) = delete;
    FarmProcess& operator=(const FarmProcess&) = delete;

    // The "ready <first port> <N>" line, split; empty when it did not start.
    const QList<QByteArray>& ready() const { return ready_; }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QList<QByteArray> ready_;
};

// brannix-query --json over the addresses: each server's object by address.
QMap<QString, QJsonObject> queryAll(const QStringList& addresses, const QStringList& options)
{
    // The addresses go in through standard input, one per line, and the channel has to be closed
    // so that the query sees the end of the list. A query that takes over 60 seconds, or output
    // that is not a JSON array, gives an empty map. The exit code is not looked at; callers check
    // the number of servers and their status.
    QProcess query;
    query.start(QStringLiteral(BRANNIX_QUERY_EXE),
                QStringList{u"--json"_qs, u"-f"_qs, u"-"_qs} + options);
    query.write(addresses.join(u'\n').toLatin1());
    query.closeWriteChannel();
    QMap<QString, QJsonObject> servers;
    if (!query.waitForFinished(60000))
        return servers;
    for (const auto& value : QJsonDocument::fromJson(query.readAllStandardOutput()).array())
        servers.insert(value.toObject()[u"address"].toString(), value.toObject());
    return servers;
}

}  // namespace

class PeerFarmTest : public QObject {
    Q_OBJECT

private slots:
    void packsLikeMvdsv_data();
    void packsLikeMvdsv();
    void plansStayInBounds();
    void sameSeedSameFarm();
    void silentShare_data();
    void silentShare();
    void placesServers_data();
    void placesServers();
    void answersEveryPlayer_data();
    void answersEveryPlayer();
    void splitOverProcessesOverAddresses();
    void logsEveryRequest();
    void countsAttemptsPerSender();
    void servesMoreSocketsThanTheSoftLimit();
    void refuses_data();
    void refuses();
};

void PeerFarmTest::packsLikeMvdsv_data()
{
    QTest::addColumn<std::vector<std::string>>("pieces");
    QTest::addColumn<int>("limit");
    QTest::addColumn<std::vector<std::string>>("texts");
    // The pieces are 9, 12, 1, 12 and 1 bytes long, and the limits in the rows below are chosen
    // around their running sums of 9, 21, 22, 34 and 35.
    const std::vector<std::string> pieces{"\\map\\dm4\n", "1 2 3 4 \"ab\"", "\n", "5 6 7 8 \"cd\"",
                                          "\n"};
    QTest::newRow("all in one") << pieces << 100
                                << std::vector<std::string>{"\\map\\dm4\n1 2 3 4 \"ab\"\n5 6 7 8 "
                                                            "\"cd\"\n"};
    // The first three pieces make 22 bytes and the fourth would make 34, so the cut falls before
    // it. The limit counts the text alone: with the 5 header bytes included, the first player line
    // would already not fit.
    QTest::newRow("cut before a line")
        << pieces << 23
        << std::vector<std::string>{"\\map\\dm4\n1 2 3 4 \"ab\"\n", "5 6 7 8 \"cd\"\n"};
    // 9 + 12 = 21 fills the limit exactly and still fits; the newline would be byte 22, so it
    // opens the next datagram.
    QTest::newRow("cut between a line and its newline")
        << pieces << 21
        << std::vector<std::string>{"\\map\\dm4\n1 2 3 4 \"ab\"", "\n5 6 7 8 \"cd\"\n"};
    // A piece is never divided. The 10 bytes are sent whole in spite of the limit of 4, with no
    // empty datagram before them, and "ab" starts a new one.
    QTest::newRow("a piece longer than the limit goes alone")
        << std::vector<std::string>{"0123456789", "ab"} << 4
        << std::vector<std::string>{"0123456789", "ab"};
}

void PeerFarmTest::packsLikeMvdsv()
{
    QFETCH(std::vector<std::string>, pieces);
    QFETCH(int, limit);
    QFETCH(std::vector<std::string>, texts);
    const auto datagrams = packLikeMvdsv(pieces, std::size_t(limit));
    // The framing is checked before textsOf() strips it, because the comparison of the texts would
    // not notice a wrong header or ending.
    for (const std::string& d : datagrams) {
        QCOMPARE(d.substr(0, kHeader.size()), kHeader);
        QCOMPARE(d.back(), '\0');
    }
    QCOMPARE(textsOf(datagrams), texts);
}

void PeerFarmTest::plansStayInBounds()
{
    PlanOptions options;
    options.seed = 42;
    options.minDelayMs = 30;
    options.maxDelayMs = 90;
    // Servers 0, 5, 10 and so on split, which makes 40 of the 200.
    options.splitEvery = 5;
    int cutBeforeNewline = 0;
    for (int i = 0; i < 200; ++i) {
        const ServerPlan plan = planServer(options, i);
        const bool split = i % 5 == 0;
        QVERIFY(plan.delay.count() >= 30 && plan.delay.count() <= 90);
        QCOMPARE(plan.datagrams.size(), std::size_t(split ? 2 : 1));
        QCOMPARE(playerLines(plan.datagrams), plan.players);
        QVERIFY(split ? plan.players == 32 : plan.players <= 8);
        const auto texts = textsOf(plan.datagrams);
        QVERIFY2(texts.front().size() <= 1350, qPrintable(QString::number(i)));
        // The plan's flag has to agree with the bytes. A reply in one datagram ends in a newline,
        // so its flag must be false; a cut one lacks the newline at the end of its first text and
        // has it at the start of its last.
        QCOMPARE(plan.cutBeforeNewline, texts.front().back() != '\n');
        if (plan.cutBeforeNewline) {
            ++cutBeforeNewline;
            QCOMPARE(texts.back().front(), '\n');
        }
    }
    // Every other split reply is meant to be cut before a newline.
    QVERIFY2(cutBeforeNewline >= 15, qPrintable(QString::number(cutBeforeNewline)));
}

void PeerFarmTest::sameSeedSameFarm()
{
    PlanOptions options;
    PlanOptions other = options;
    other.seed = options.seed + 1;
    int differing = 0;
    for (int i = 0; i < 20; ++i) {
        // Plans the same server twice in one process, so a plan that depended on earlier calls
        // would show up here. The other seed has to change the datagrams at all 20 indices, not
        // just at some.
        QCOMPARE(planServer(options, i).datagrams, planServer(options, i).datagrams);
        QCOMPARE(planServer(options, i).delay, planServer(options, i).delay);
        differing += planServer(options, i).datagrams != planServer(other, i).datagrams;
    }
    QCOMPARE(differing, 20);
}

void PeerFarmTest::answersEveryPlayer_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("stopped by the end of standard input") << false;
    QTest::newRow("stopped by SIGTERM") << true;
}

// Servers 0, 3, 6 and 9 split their replies; 3 and 9 between a line and its
// newline.
void PeerFarmTest::answersEveryPlayer()
{
    QFETCH(bool, bySignal);
    QTemporaryDir dir;
    const QString expectedPath = dir.filePath(u"expected.txt"_qs);
    // A plain QProcess instead of FarmProcess, because this test chooses how the farm is stopped
    // and then looks at its exit code.
    QProcess farm;
    farm.start(QStringLiteral(PEERFARM_EXE),
               {u"--count"_qs, u"12"_qs, u"--split-every"_qs, u"3"_qs, u"--seed"_qs, u"7"_qs,
                u"--expected"_qs, expectedPath});
    QVERIFY2(farm.waitForReadyRead(10000), farm.readAllStandardError().constData());
    const QList<QByteArray> ready = farm.readLine().trimmed().split(' ');
    QCOMPARE(ready.size(), 3);
    QCOMPARE(ready[0], QByteArray("ready"));
    QCOMPARE(ready[2], QByteArray("12"));

    // Read as soon as the ready line has arrived, so the farm has to finish writing this file
    // before it prints that line.
    const QMap<QString, Expected> expected = readExpected(expectedPath);
    QCOMPARE(expected.size(), 12);
    QCOMPARE(std::count_if(expected.begin(), expected.end(),
                           [](const Expected& e) { return e.players == 32; }),
             4);
    // The first port belongs to server 0, which splits its reply, so a single status request has
    // to bring two datagrams.
    const auto firstPort = static_cast<std::uint16_t>(ready[1].toUInt());
    QCOMPARE(expected.value(QStringLiteral("127.0.0.1:%1").arg(firstPort)).players, 32);
    QCOMPARE(udppeer::queryStatusExpecting(firstPort, 2).size(), std::size_t{2});

    // The address lists can be compared directly because both maps sort by the same key. The
    // player counts show that brannix-query joined the split replies, including those cut before a
    // newline.
    const QMap<QString, QJsonObject> servers = queryAll(expected.keys(), {});
    QCOMPARE(servers.keys(), expected.keys());
    for (const QJsonObject& server : servers) {
        const Expected plan = expected.value(server[u"address"].toString());
        QCOMPARE(server[u"status"].toString(), u"ok"_qs);
        QCOMPARE(server[u"players"].toArray().size(), plan.players);
        // No delay options were passed, so these are the bounds of the farm's defaults.
        QVERIFY(plan.delayMs >= 20 && plan.delayMs <= 250 && !plan.silent);
    }

    if (bySignal)
        farm.terminate();
    else
        farm.closeWriteChannel();
    QVERIFY(farm.waitForFinished(10000));
    QCOMPARE(farm.exitStatus(), QProcess::NormalExit);
    QCOMPARE(farm.exitCode(), 0);
    QVERIFY(udppeer::udpPortFree(firstPort));
}

void PeerFarmTest::silentShare_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("from");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("14 from the start") << 14 << 0;
    QTest::newRow("14 from an odd index") << 14 << 12345;
    QTest::newRow("half") << 50 << 777;
    QTest::newRow("all") << 100 << 3;
}

// Exactly the share in every 100 consecutive servers, never two silent
// ones side by side up to 37 in 100, and the plan says so.
void PeerFarmTest::silentShare()
{
    QFETCH(int, percent);
    QFETCH(int, from);
    PlanOptions options;
    options.silentPercent = percent;
    // Three windows back to back, starting at the row's own index, so the share has to hold
    // wherever a farm's first index falls and not just from multiples of 100.
    for (int window = from; window < from + 300; window += 100) {
        int silent = 0;
        for (int i = window; i < window + 100; ++i)
            silent += isSilent(options, i);
        QCOMPARE(silent, percent);
    }
    // The share is part of the loop condition, so the rows with 50 and 100 percent skip this
    // check. By the rule (i * 37) % 100 < percent, neighbours' values lie 37 or 63 apart, and both
    // can be below the share only from 38 up. At 50, servers 0 and 1 have the values 0 and 37 and
    // are both silent.
    for (int i = from; i < from + 100 && percent <= 37; ++i)
        QVERIFY(!(isSilent(options, i) && isSilent(options, i + 1)));
    QCOMPARE(planServer(options, from).silent, isSilent(options, from));
}

void PeerFarmTest::placesServers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("place");
    const QStringList spread{u"--first-address"_qs, u"127.0.0.2"_qs,           u"--first-port"_qs,
                             u"30000"_qs,           u"--ports-per-address"_qs, u"3"_qs};
    // With no first port the port stays 0 whatever the index, here 5, and the system picks one at
    // binding.
    QTest::newRow("default: 127.0.0.1, a port the system picks")
        << QStringList{} << 5 << u"127.0.0.1:0"_qs;
    QTest::newRow("one address, ports in a row")
        << QStringList{u"--first-port"_qs, u"30000"_qs} << 7 << u"127.0.0.1:30007"_qs;
    QTest::newRow("several addresses: the first") << spread << 0 << u"127.0.0.2:30000"_qs;
    // With three ports an address, index 4 is 4 / 3 = 1 address on and 4 % 3 = 1 port on. Index 8
    // below is 2 on in both.
    QTest::newRow("several addresses: the next one's second")
        << spread << 4 << u"127.0.0.3:30001"_qs;
    QTest::newRow("several addresses: the third's last") << spread << 8 << u"127.0.0.4:30002"_qs;
    QTest::newRow("past a byte of the address")
        << QStringList{u"--first-address"_qs, u"127.0.0.255"_qs, u"--ports-per-address"_qs,
                       u"10"_qs}
        << 10 << u"127.0.1.0:0"_qs;
}

void PeerFarmTest::placesServers()
{
    QFETCH(QStringList, args);
    QFETCH(int, index);
    QFETCH(QString, place);
    // The words are the arguments alone, without a program name in front.
    std::vector<std::string> words;
    for (const QString& arg : args)
        words.push_back(arg.toStdString());
    const FarmOptions options = parseCommandLine(words);
    QCOMPARE(QString::fromStdString(udppeer::addressText(placeOf(options, index))), place);
}

// Six servers on 127.0.0.2 and 127.0.0.3, three a piece, served by one
// process and by two that split them unevenly: the same servers, the same
// plans. (Every address of 127.0.0.0/8 is local, here as on any host.)
void PeerFarmTest::splitOverProcessesOverAddresses()
{
    QTemporaryDir dir;
    const QStringList farm{u"--first-address"_qs,
                           u"127.0.0.2"_qs,
                           u"--ports-per-address"_qs,
                           u"3"_qs,
                           u"--silent-percent"_qs,
                           u"30"_qs,
                           u"--seed"_qs,
                           u"11"_qs};
    // Starts a farm for the servers first to first + count - 1 and returns its expected lines, in
    // the order of the file. The farm is stopped when the lambda returns, so the farms run one
    // after another. A ready line with another count gives an empty list, which the size checks
    // catch.
    const auto expectedOf = [&](const QString& name, int first, int count) {
        FarmProcess process(farm
                            + QStringList{u"--first-index"_qs, QString::number(first),
                                          u"--count"_qs, QString::number(count), u"--expected"_qs,
                                          dir.filePath(name)});
        return process.ready().value(2) == QByteArray::number(count)
                   ? readExpectedLines(dir.filePath(name))
                   : QList<QPair<QString, Expected>>{};
    };
    const auto whole = expectedOf(u"whole"_qs, 0, 6);
    const auto split = expectedOf(u"first"_qs, 0, 2) + expectedOf(u"rest"_qs, 2, 4);
    QCOMPARE(whole.size(), 6);
    QCOMPARE(split.size(), 6);
    for (int i = 0; i < 6; ++i) {
        // Only the host is compared: no first port is given, so the system picks the ports and
        // they may differ between runs.
        const QString host = i < 3 ? u"127.0.0.2:"_qs : u"127.0.0.3:"_qs;
        QVERIFY2(whole[i].first.startsWith(host), qPrintable(whole[i].first));
        QVERIFY2(split[i].first.startsWith(host), qPrintable(split[i].first));
        QCOMPARE(split[i].second.players, whole[i].second.players);
        QCOMPARE(split[i].second.delayMs, whole[i].second.delayMs);
        QCOMPARE(split[i].second.silent, whole[i].second.silent);
        // For i from 0 to 5 the values are 0, 37, 74, 11, 48 and 85, so only servers 0 and 3 are
        // below 30.
        QCOMPARE(whole[i].second.silent, i == 0 || i == 3);  // (i * 37) % 100 < 30
    }
}

// Every request served is logged: an answering server's one request with
// its hold (at least its delay; what the client's ping is made of), a
// silent server's two with no departure; all while the farm runs on.
void PeerFarmTest::logsEveryRequest()
{
    QTemporaryDir dir;
    const QString timing = dir.filePath(u"timing"_qs);
    const QString expectedPath = dir.filePath(u"expected"_qs);
    FarmProcess farm({u"--first-address"_qs, u"127.0.0.2"_qs, u"--ports-per-address"_qs, u"3"_qs,
                      u"--count"_qs, u"6"_qs, u"--silent-percent"_qs, u"30"_qs, u"--expected"_qs,
                      expectedPath, u"--timing"_qs, timing});
    QCOMPARE(farm.ready().value(0), QByteArray("ready"));
    const QMap<QString, Expected> expected = readExpected(expectedPath);
    QCOMPARE(expected.size(), 6);

    // Arrivals in the log are compared with these two readings, so the farm has to log times of
    // the same clock.
    const qint64 before = udppeer::realtimeNs();
    // The 300 ms timeout is above the farm's longest default delay of 250 ms, so an answering
    // server should need no second request. One retry makes two requests to a silent one.
    const QMap<QString, QJsonObject> servers =
        queryAll(expected.keys(), {u"--timeout"_qs, u"300"_qs, u"--retries"_qs, u"1"_qs});
    const qint64 after = udppeer::realtimeNs();
    QCOMPARE(servers.size(), 6);
    // Four answering servers with one request each, and two silent ones with two each.
    const QList<Served> lines = awaitTiming(timing, 4 + 2 * 2);
    QCOMPARE(lines.size(), 8);

    for (const auto& [address, plan] : expected.asKeyValueRange()) {
        const QJsonObject server = servers.value(address);
        QList<Served> mine;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(mine),
                     [&](const Served& s) { return s.address == address; });
        QCOMPARE(mine.size(), plan.silent ? 2 : 1);
        for (int i = 0; i < mine.size(); ++i) {
            QCOMPARE(mine[i].attempt, i + 1);
            QVERIFY(mine[i].arrivalNs > before && mine[i].arrivalNs < after);
        }
        if (plan.silent) {
            QCOMPARE(server[u"status"].toString(), u"timeout"_qs);
            QCOMPARE(mine[1].departureNs, -1);
            continue;
        }
        QCOMPARE(server[u"status"].toString(), u"ok"_qs);
        // Nanoseconds to milliseconds: a departure 120,000,000 ns after the arrival is a hold of
        // 120 ms. With a planned delay of 120 that passes, and the ping then has to lie between 70
        // and 220.
        const double holdMs = double(mine[0].departureNs - mine[0].arrivalNs) / 1e6;
        const double pingMs = server[u"ping_ms"].toDouble();
        QVERIFY2(holdMs >= plan.delayMs - 1, qPrintable(QString::number(holdMs)));
        // Generous: the ping is the hold and the loopback's microseconds,
        // but on a loaded machine either side may be held up between its
        // send and its reading of the clock (the benchmark measures how
        // close they are).
        QVERIFY2(pingMs > holdMs - 50 && pingMs < holdMs + 100,
                 qPrintable(u"ping %1, hold %2"_qs.arg(pingMs).arg(holdMs)));
    }
}

// The attempt counts one sender's requests in a row; another sender's
// request starts again from 1.
void PeerFarmTest::countsAttemptsPerSender()
{
    QTemporaryDir dir;
    const QString timing = dir.filePath(u"timing"_qs);
    FarmProcess farm(
        {u"--min-delay"_qs, u"0"_qs, u"--max-delay"_qs, u"0"_qs, u"--timing"_qs, timing});
    // If the farm did not start, the missing field converts to 0, which the next line catches.
    const auto port = static_cast<std::uint16_t>(farm.ready().value(1).toUInt());
    QVERIFY(port != 0);
    udppeer::UdpPeer a = udppeer::UdpPeer::connectedTo(port);
    udppeer::UdpPeer b = udppeer::UdpPeer::connectedTo(port);
    const std::string_view request("\xFF\xFF\xFF\xFFstatus", 10);
    // Each reply is awaited before the next request goes out, which fixes the order of arrival.
    // The second sender between the requests of the first is what makes the last attempt 1 and not
    // 3.
    for (udppeer::UdpPeer* sender : {&a, &a, &b, &a}) {
        sender->send(request);
        QVERIFY(sender->receive(std::chrono::milliseconds(5000)));
    }
    QList<int> attempts;
    for (const Served& line : awaitTiming(timing, 4))
        attempts << line.attempt;
    QCOMPARE(attempts, (QList<int>{1, 2, 1, 1}));
}

// 1,500 servers with a soft limit of 1,024 descriptors: the farm raises it
// and one epoll loop serves them all.
void PeerFarmTest::servesMoreSocketsThanTheSoftLimit()
{
    QTemporaryDir dir;
    const QString expectedPath = dir.filePath(u"expected"_qs);
    // The limit applies to the farm alone; brannix-query runs with the test's own. The host's hard
    // limit has to leave room for 1,500 sockets, or the farm cannot raise its soft limit far
    // enough.
    FarmProcess farm({u"--count"_qs, u"1500"_qs, u"--min-delay"_qs, u"0"_qs, u"--max-delay"_qs,
                      u"5"_qs, u"--expected"_qs, expectedPath},
                     1024);
    QCOMPARE(farm.ready().value(2), QByteArray("1500"));
    const QMap<QString, Expected> expected = readExpected(expectedPath);
    QCOMPARE(expected.size(), 1500);
    const QMap<QString, QJsonObject> servers = queryAll(expected.keys(), {});
    QCOMPARE(servers.size(), 1500);
    for (const QJsonObject& server : servers)
        QVERIFY2(server[u"status"].toString() == u"ok"_qs,
                 qPrintable(server[u"address"].toString()));
}

void PeerFarmTest::refuses_data()
{
    // Exit code 2 goes with a command line refused for what it says, and 1 with a file or port the
    // system would not give.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no servers") << QStringList{u"--count"_qs, u"0"_qs} << 2
                                << "--count needs a number from 1 to 20000, not \"0\"";
    QTest::newRow("delays the wrong way round")
        << QStringList{u"--min-delay"_qs, u"300"_qs} << 2 << "--min-delay is above --max-delay";
    // Ten ports from 65530 would end at 65539. In the next row the full 1,000 ports of an address
    // count, up to 65999, although only 600 servers are asked for.
    QTest::newRow("past the last port")
        << QStringList{u"--first-port"_qs, u"65530"_qs, u"--count"_qs, u"10"_qs} << 2
        << "--first-port and --count go past port 65535";
    QTest::newRow("past the last port of an address")
        << QStringList{u"--first-port"_qs, u"65000"_qs,   u"--ports-per-address"_qs,
                       u"1000"_qs,         u"--count"_qs, u"600"_qs}
        << 2 << "--first-port and --ports-per-address go past port 65535";
    QTest::newRow("an address off loopback")
        << QStringList{u"--first-address"_qs, u"10.1.2.3"_qs} << 2
        << "--first-address needs an address of 127.0.0.0/8, not \"10.1.2.3\"";
    QTest::newRow("past the last loopback address") << QStringList{u"--first-address"_qs,
                                                                   u"127.255.255.254"_qs,
                                                                   u"--ports-per-address"_qs,
                                                                   u"2"_qs,
                                                                   u"--first-index"_qs,
                                                                   u"3"_qs,
                                                                   u"--count"_qs,
                                                                   u"2"_qs}
                                                    << 2 << "the servers go past 127.255.255.255";
    QTest::newRow("more than all silent")
        << QStringList{u"--silent-percent"_qs, u"101"_qs} << 2
        << "--silent-percent needs a number from 0 to 100, not \"101\"";
    QTest::newRow("a timing log that cannot be written")
        << QStringList{u"--timing"_qs, u"/nonexistent/timing"_qs} << 1
        << "cannot write /nonexistent/timing: No such file or directory";
    QTest::newRow("unknown option")
        << QStringList{u"--colour"_qs} << 2 << "unknown option --colour";
    // The %taken mark stands for a port known only at run time; refuses() fills it in, in the
    // arguments and in the message.
    QTest::newRow("port taken") << QStringList{u"--first-port"_qs, u"%taken"_qs} << 1
                                << "cannot bind 127.0.0.1:%taken";
}

void PeerFarmTest::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Holds its port until the end of the function, so the farm's bind has to fail while it runs.
    const udppeer::UdpPeer taken;
    const QString port = QString::number(taken.port());
    args.replaceInStrings(u"%taken"_qs, port);
    QProcess farm;
    farm.start(QStringLiteral(PEERFARM_EXE), args);
    // The farm's standard input stays open here, so one that accepted the arguments would keep
    // running and fail this wait.
    QVERIFY(farm.waitForFinished(10000));
    QCOMPARE(farm.exitCode(), exitCode);
    const QString error = QString::fromUtf8(farm.readAllStandardError());
    // Only the start of the message is compared, which leaves room for the system's reason after
    // it. The check below makes sure that a refused farm never printed a ready line.
    QVERIFY2(error.startsWith(u"brannix-peerfarm: "_qs + message.replace(u"%taken"_qs, port)),
             qPrintable(error));
    QVERIFY(farm.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(PeerFarmTest)
#include "tst_peerfarm.moc"
