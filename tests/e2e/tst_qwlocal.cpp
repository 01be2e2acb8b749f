// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The local QuakeWorld server tool against the real mvdsv + ktx: what its
// status replies look like, that its players stay joined, and that it
// leaves no process or folder behind.
#include "e2e/ArenaServer.h"
#include "e2e/ReplyParts.h"
#include "qwlocal/LocalServer.h"
#include "qwlocal/MinimalBsp.h"
#include "qwlocal/QwLocalError.h"
#include "support/ServerFixture.h"
#include "udppeer/UdpPeer.h"

#include <QProcess>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

using namespace qwlocal;
using namespace udppeer;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Tests the local server tool at three levels: the map it generates, servers started in this
// process through startServer(), and the command-line program run as a child process. Status
// replies are fetched over UDP, split by splitReply() and compared with lines built from the same
// player setups the server was given. Other tests look at what remains after a stop or a failed
// start: the process, the UDP port and the temporary folder, which carries the owning process id
// in its name. The declaration here lets name lists travel through Qt Test's data tables.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// The n is no hexadecimal digit, so the last escape ends before it and the header has five bytes,
// the number splitReply() cuts off a continuation datagram.
const std::string kOutOfBandPrint("\xFF\xFF\xFF\xFFn", 5);

// A player with id 1, the name Ranger, the skin base and the colours 4 and 13 gives: 1 0 0 999
// "Ranger" "base" 4 13. The score and time fields of a player who has just joined are expected to
// be 0.
std::string expectedLine(int userId, const PlayerSetup& p)
{
    return std::to_string(userId) + " 0 0 999 \"" + p.name + "\" \"" + p.skin + "\" "
           + std::to_string(p.topColor) + " " + std::to_string(p.bottomColor);
}

// The position in the list decides the user id, counted from 1, so the result also checks that the
// players joined in order.
std::vector<std::string> expectedLines(const std::vector<PlayerSetup>& players)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < players.size(); ++i)
        lines.push_back(expectedLine(static_cast<int>(i) + 1, players[i]));
    return lines;
}

// Counts the players of the first datagram. No answer and an empty server both give 0, so a caller
// that must tell them apart has to look at the replies itself.
std::size_t playersListed(uint16_t port)
{
    const auto replies = queryStatus(port);
    return replies.empty() ? 0 : splitReply(replies.front(), true).playerLines.size();
}

// Folders of this process's servers still present in the temp folder.
int leftoverBaseFolders(qint64 pid)
{
    // The closing dash keeps process 12 from counting the folders of process 123.
    const std::string prefix = kTempBasePrefix + std::to_string(pid) + "-";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().string().starts_with(prefix))
            ++count;
    return count;
}

// Holds a UDP port on every interface, the way a running server would.
class PortBlocker {
public:
    PortBlocker() : port_(pickFreeUdpPort())
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Zeroed, so the address stays INADDR_ANY and the port is taken on every interface.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port_);
        QVERIFY(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
    }
    ~PortBlocker() { ::close(fd_); }
    uint16_t port() const { return port_; }

private:
    uint16_t port_;
    int fd_ = -1;
};

// Reads four bytes, lowest first, by starting at the highest: 20 01 00 00 in hexadecimal gives
// 0x120, or 288. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into
// the result, and at() throws if the data ends too early.
int32_t le32(const std::string& bytes, std::size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return static_cast<int32_t>(v);
}

}  // namespace

class QwLocalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void minimalMapLumps_data();
    void minimalMapLumps();
    void statusReply_data();
    void statusReply();
    void longReplyComesInTwoDatagrams();
    void playersNeedKeepAlive();
    void stopRemovesServerAndFolder();
    void failedStartLeavesNothing_data();
    void failedStartLeavesNothing();
    void commandLineRuns_data();
    void commandLineRuns();
    void commandLineRefuses_data();
    void commandLineRefuses();
};

void QwLocalTest::initTestCase()
{
    // A skip in initTestCase() skips all the tests of this class, so they need no check of their
    // own.
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(qPrintable(QStringLiteral("no QuakeWorld server to test against: %1")
                             .arg(QString::fromStdString(missing))));
}

void QwLocalTest::minimalMapLumps_data()
{
    QTest::addColumn<int>("lump");
    QTest::addColumn<int>("length");
    // The lengths are in bytes and follow from the record sizes of the map format: two leafs of 28
    // bytes make 56. The texture lump holds nothing but its 4-byte count of zero.
    QTest::newRow("one plane") << int(Planes) << 20;
    QTest::newRow("zero textures") << int(Textures) << 4;
    QTest::newRow("one node") << int(Nodes) << 24;
    QTest::newRow("one clipnode") << int(ClipNodes) << 8;
    QTest::newRow("two leafs") << int(Leafs) << 56;
    QTest::newRow("one model") << int(Models) << 64;
    // These lumps carry no records, but their directory entries must still point to a valid place,
    // which minimalMapLumps() checks for them as well.
    for (int empty :
         {Vertexes, Visibility, Texinfo, Faces, Lighting, MarkSurfaces, Edges, SurfEdges})
        QTest::addRow("empty lump %d", empty) << empty << 0;
}

void QwLocalTest::minimalMapLumps()
{
    QFETCH(int, lump);
    QFETCH(int, length);
    const std::string map = minimalBspMap();
    QCOMPARE(le32(map, 0), kBspVersion);
    // The 4-byte version is followed by one 8-byte entry per lump, offset first and length second.
    // Lump 1 thus has its offset at 12 and its length at 16.
    const int offset = le32(map, 4 + 8 * lump);
    QCOMPARE(le32(map, 8 + 8 * lump), length);
    // Lump data may neither overlap the header nor start off a 4-byte boundary, and it has to end
    // within the map.
    QVERIFY(offset >= kBspHeaderSize);
    QVERIFY(offset % 4 == 0);
    QVERIFY(static_cast<std::size_t>(offset + length) <= map.size());
}

void QwLocalTest::statusReply_data()
{
    QTest::addColumn<std::vector<std::string>>("names");
    QTest::addColumn<int>("maxClients");
    QTest::addColumn<std::string>("map");  // empty: the default
    QTest::newRow("two players, one name with a space")
        << std::vector<std::string>{"Ranger", "Big Guy"} << 8 << std::string();
    QTest::newRow("full, on a map of its own")
        << std::vector<std::string>{"Ranger", "Big Guy"} << 2 << std::string("dm4");
    QTest::newRow("empty") << std::vector<std::string>{} << 4 << std::string();
}

void QwLocalTest::statusReply()
{
    QFETCH(std::vector<std::string>, names);
    QFETCH(int, maxClients);
    QFETCH(std::string, map);
    ArenaServer arena;
    QVERIFY2(arena.start(names, maxClients, map), arena.error.c_str());

    const ReplyParts& reply = arena.reply;
    QCOMPARE(reply.header, kOutOfBandPrint);
    QCOMPARE(*settingValue(reply, "hostname"), kArenaName);
    QCOMPARE(*settingValue(reply, "map"), map.empty() ? std::string("start") : map);
    QCOMPARE(*settingValue(reply, "maxclients"), std::to_string(maxClients));
    QCOMPARE(*settingValue(reply, "timelimit"), std::to_string(kArenaTimeLimit));
    // No frag limit is set, and the server then leaves the key out instead of sending a 0.
    QVERIFY(!settingValue(reply, "fraglimit"));
    QCOMPARE(reply.playerLines, expectedLines(arena.options.players));
    // A single zero byte follows the last newline. It is built by count because a plain "\0"
    // literal would give an empty string.
    QCOMPARE(reply.tail, std::string(1, '\0'));
}

void QwLocalTest::longReplyComesInTwoDatagrams()
{
    ServerOptions options;
    options.players = defaultPlayers(32, true);
    options.maxClients = 32;
    std::string error;
    const auto server = startServer(options, error);
    QVERIFY2(server, error.c_str());

    const auto replies = queryStatus(server->port());
    // 32 players are enough to push the reply past one datagram.
    QCOMPARE(replies.size(), std::size_t{2});
    const ReplyParts first = splitReply(replies[0], true);
    const ReplyParts second = splitReply(replies[1], false);
    QCOMPARE(*settingValue(first, "maxclients"), std::string("32"));
    QCOMPARE(*settingValue(first, "map"), std::string("start"));
    // The second datagram repeats only the header; player lines follow at once.
    QCOMPARE(second.header, kOutOfBandPrint);
    // Index 5 is the first byte after the header, and a player line begins with the user id.
    QVERIFY(std::isdigit(static_cast<unsigned char>(replies[1].at(5))));
    QVERIFY(!first.playerLines.empty() && !second.playerLines.empty());
    // Joined in order, the two parts must give each player once, with no line lost or cut where
    // the reply was split.
    auto all = first.playerLines;
    all.insert(all.end(), second.playerLines.begin(), second.playerLines.end());
    QCOMPARE(all, expectedLines(options.players));
    qInfo("split after %zu players: %zu + %zu bytes", first.playerLines.size(), replies[0].size(),
          replies[1].size());
}

// Two servers that drop a player after 2 s of silence: one whose players
// keep speaking up, and one started later whose players fall silent. Once
// the later one has dropped its players, the first one's have been there
// longer than the timeout, and must still be listed.
void QwLocalTest::playersNeedKeepAlive()
{
    ServerOptions options;
    options.players = defaultPlayers(2, false);
    options.extraCommands = {"timeout", "2"};  // seconds of silence before a drop
    // Several signs of life fit into the 2 s timeout, so one that comes late does not cost a
    // player.
    options.keepAliveInterval = 500ms;
    std::string error;
    const auto keptAlive = startServer(options, error);
    QVERIFY2(keptAlive, error.c_str());
    const auto silent = startServer(options, error);
    QVERIFY2(silent, error.c_str());
    // Silences the players only; the server itself keeps running and answering.
    silent->stopKeepAlive();

    // Both servers must list their players first, otherwise an empty list later would not prove a
    // drop.
    QCOMPARE(playersListed(keptAlive->port()), std::size_t{2});
    QCOMPARE(playersListed(silent->port()), std::size_t{2});
    // Asks for an actual reply, because playersListed() would also give 0 for a server that has
    // stopped answering.
    const auto answersEmpty = [port = silent->port()] {
        const auto replies = queryStatus(port);
        return !replies.empty() && splitReply(replies.front(), true).playerLines.empty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(answersEmpty(), 30000);
    QCOMPARE(playersListed(keptAlive->port()), std::size_t{2});
}

void QwLocalTest::stopRemovesServerAndFolder()
{
    std::string error;
    auto server = startServer(ServerOptions{}, error);
    QVERIFY2(server, error.c_str());
    // Copied now, because the server object that knows them is gone after the reset.
    const fs::path base = server->baseDir();
    const pid_t pid = server->serverPid();
    const uint16_t port = server->port();
    QVERIFY(fs::exists(base / "ktx" / "maps" / "start.bsp"));
    // Signal 0 is not delivered; it only tests whether the process exists.
    QCOMPARE(::kill(pid, 0), 0);

    server.reset();
    QVERIFY(!fs::exists(base));
    // A child that has ended but was not waited for would still be found here, so this also checks
    // that it was reaped.
    QCOMPARE(::kill(pid, 0), -1);
    QVERIFY(udpPortFree(port));
}

void QwLocalTest::failedStartLeavesNothing_data()
{
    QTest::addColumn<bool>("takePort");
    QTest::addColumn<QByteArray>("modOverride");
    QTest::addColumn<QString>("message");
    QTest::newRow("port taken") << true << QByteArray() << "is already in use";
    // A text file stands in for the game module, so the server starts but cannot load it.
    QTest::newRow("mod that does not load")
        << false << QByteArray("/etc/hostname") << "mvdsv stopped while starting";
}

void QwLocalTest::failedStartLeavesNothing()
{
    QFETCH(bool, takePort);
    QFETCH(QByteArray, modOverride);
    QFETCH(QString, message);
    PortBlocker blocker;
    if (!modOverride.isEmpty())
        qputenv("BRANNIX_QWLOCAL_MOD", modOverride);
    ServerOptions options;
    // The blocker holds its port in both rows, but only the first row asks the server to use it.
    options.port = takePort ? blocker.port() : 0;
    std::string error;
    // The returned pointer is a temporary, so a server that starts against expectation is already
    // destroyed when the leftovers are counted.
    const bool started = startServer(options, error) != nullptr;
    // Unset before the first check, since a failing QVERIFY leaves the function and the override
    // would reach later tests.
    qunsetenv("BRANNIX_QWLOCAL_MOD");
    QVERIFY(!started);
    QVERIFY2(QString::fromStdString(error).contains(message), error.c_str());
    QCOMPARE(leftoverBaseFolders(::getpid()), 0);
}

void QwLocalTest::commandLineRuns_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("end of standard input") << false;
    QTest::newRow("SIGTERM") << true;
}

void QwLocalTest::commandLineRuns()
{
    QFETCH(bool, bySignal);
    const uint16_t port = pickFreeUdpPort();
    QProcess tool;
    tool.start(QStringLiteral(QWLOCAL_EXE),
               {u"--port"_qs, QString::number(port), u"--players"_qs, u"3"_qs});
    // The tool writes to standard output once it is ready; if that takes too long, its error
    // output becomes the failure message.
    QVERIFY2(tool.waitForReadyRead(15000), tool.readAllStandardError().constData());
    QCOMPARE(tool.readLine(), QByteArray("ready " + QByteArray::number(port) + "\n"));
    QCOMPARE(playersListed(port), std::size_t{3});
    // The tool runs in a process of its own, so its folder carries the child's id and not that of
    // this test.
    QCOMPARE(leftoverBaseFolders(tool.processId()), 1);

    // Both ways of ending the tool must lead to the same orderly exit: terminate() sends SIGTERM,
    // and closing the write channel gives it the end of its input.
    if (bySignal)
        tool.terminate();
    else
        tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(10000));
    // A process killed by an unhandled SIGTERM would count as crashed, so the tool has to catch
    // the signal and return by itself.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(udpPortFree(port));
    QCOMPARE(leftoverBaseFolders(tool.processId()), 0);
}

void QwLocalTest::commandLineRefuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("mvdsvOverride");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // %blocked stands for a port known only when the test runs. In these rows exit code 1 goes
    // with a start that failed and 2 with arguments that were refused.
    QTest::newRow("port taken") << QStringList{u"--port"_qs, u"%blocked"_qs} << QByteArray() << 1
                                << "brannix-qwlocal: UDP port %blocked is already in use\n";
    QTest::newRow("mvdsv missing")
        << QStringList{} << QByteArray("/nonexistent/mvdsv") << 1
        << "brannix-qwlocal: mvdsv not found (install the Debian package mvdsv)\n";
    QTest::newRow("unknown option") << QStringList{u"--colour"_qs} << QByteArray() << 2
                                    << "brannix-qwlocal: unknown option --colour\n";
    QTest::newRow("name with a quote")
        << QStringList{u"--player"_qs, u"a\"b"_qs} << QByteArray() << 2
        << "brannix-qwlocal: --player needs a name without backslash, quote or newline\n";
    QTest::newRow("map that is a path")
        << QStringList{u"--map"_qs, u"../start"_qs} << QByteArray() << 2
        << "brannix-qwlocal: --map needs 1 to 32 lower-case letters, digits, - or _\n";
    QTest::newRow("master without port")
        << QStringList{u"--master"_qs, u"127.0.0.1"_qs} << QByteArray() << 2
        << "brannix-qwlocal: --master needs HOST:PORT, not \"127.0.0.1\"\n";
    QTest::newRow("master command cut short")
        << QStringList{u"--master"_qs, u"127.0.0.1:27000;quit"_qs} << QByteArray() << 2
        << "brannix-qwlocal: --master needs HOST:PORT, not \"127.0.0.1:27000;quit\"\n";
}

void QwLocalTest::commandLineRefuses()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, mvdsvOverride);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    PortBlocker blocker;
    // The arguments and the expected message must name the same port, so both get the number the
    // blocker holds.
    args.replaceInStrings(u"%blocked"_qs, QString::number(blocker.port()));
    message.replace(u"%blocked"_qs, QString::number(blocker.port()));
    QProcess tool;
    if (!mvdsvOverride.isEmpty()) {
        // Built on the current environment so the child keeps the rest of it. The override is seen
        // by the child alone and needs no cleaning up.
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"BRANNIX_QWLOCAL_MVDSV"_qs, QString::fromUtf8(mvdsvOverride));
        tool.setProcessEnvironment(env);
    }
    tool.start(QStringLiteral(QWLOCAL_EXE), args);
    QVERIFY(tool.waitForFinished(15000));
    QCOMPARE(tool.exitCode(), exitCode);
    // Compares the first line only, so further output after the message does not matter. section()
    // drops the newline, which is put back to match the expected text.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()).section(u'\n', 0, 0) + u"\n"_qs,
             message);
    // A refused start must not print a ready line, which a caller would wait for.
    QCOMPARE(tool.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(QwLocalTest)
#include "tst_qwlocal.moc"
