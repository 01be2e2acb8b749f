// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The built brannix-query: its command line, exit statuses and reports,
// against loopback peers and a real local server.
#include "cli/CliTestSupport.h"
#include "support/UdpPeer.h"

#include "qwmaster/MasterFixture.h"
#include "support/HungNameServer.h"
#include "support/PrivateNetwork.h"
#include "support/ServerFixture.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

#include <QElapsedTimer>

#include <fcntl.h>
#include <linux/securebits.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

using namespace clitest;

namespace {

// What is left of a program that was started: its status and both outputs. exitCode is -1 when a
// signal ended it, a value no normal exit can have, so a crash cannot pass for an exit status.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool finished = false;
    bool crashed = false;  // ended by a signal
};

// How the program is started beyond its arguments; all of it holds in the
// child only, as a shell's redirections and ulimit would.
struct Child {
    // Set as both the soft and the hard limit, so the program cannot raise it again.
    rlim_t maxDescriptors = 0;  // 0: the test's own limit
    QString outputFile;         // standard output to this file
    int outputTo = -1;          // standard output to this descriptor
    int errorTo = -1;           // standard error to this descriptor
    bool closeInput = false;
    bool closeOutput = false;
    bool ignoreSigpipe = false;
    bool withoutRootPowers = false;  // for a root test run: permissions then hold
};

// Starts brannix-query; finish() waits for it.
class QueryProcess {
public:
    // Starts the program and hands it `input`, then closes its standard input, so that a run
    // reading "-" meets an end of file. The child's settings have to be in place before start(),
    // which is when they are used.
    explicit QueryProcess(const QStringList& arguments, const QByteArray& input = {},
                          const Child& child = {})
    {
        if (!child.outputFile.isEmpty())
            process_.setStandardOutputFile(child.outputFile);
        // Runs in the child between fork and exec, after QProcess has connected the standard
        // streams, so what is done here replaces QProcess's own pipes. Only calls allowed after a
        // fork belong here: system calls, with no allocation and no Qt. `child` is captured by
        // value, so the modifier does not depend on the caller's object.
        process_.setChildProcessModifier([child] {
            if (child.maxDescriptors > 0) {
                const rlimit limit{child.maxDescriptors, child.maxDescriptors};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            // dup2() gives a copy without the close-on-exec flag, so even a descriptor opened with
            // O_CLOEXEC reaches the program under its new number.
            if (child.outputTo >= 0)
                ::dup2(child.outputTo, STDOUT_FILENO);
            if (child.errorTo >= 0)
                ::dup2(child.errorTo, STDERR_FILENO);
            if (child.closeInput)
                ::close(STDIN_FILENO);
            if (child.closeOutput)
                ::close(STDOUT_FILENO);
            // An ignored signal stays ignored across exec, unlike a handler, so the program starts
            // with SIGPIPE ignored as it would under a parent that ignores it.
            if (child.ignoreSigpipe)
                ::signal(SIGPIPE, SIG_IGN);
            // Root keeps its user but loses its capabilities at exec, so a
            // file's permissions hold; another user could not reach a build
            // in a folder only root may enter.
            if (child.withoutRootPowers && ::geteuid() == 0) [[maybe_unused]]
                const int ignored =
                    ::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED);
        });
        process_.start(QStringLiteral(BRANNIX_QUERY_EXE), arguments);
        process_.waitForStarted();
        // waitForBytesWritten() need not deliver a large input in full. closeWriteChannel() takes
        // effect only once the pending data is written, so the rest still goes out while finish()
        // waits.
        if (!input.isEmpty()) {
            process_.write(input);
            process_.waitForBytesWritten();
        }
        process_.closeWriteChannel();
    }
    // Waits for the end and collects the outputs. What waitForOutput() has already read comes
    // first, so `out` is whole whether or not that was called.
    Run finish(int timeoutMs = 60000)
    {
        Run run;
        run.finished = process_.waitForFinished(timeoutMs);
        run.crashed = process_.exitStatus() == QProcess::CrashExit;
        // The exit code means something only when `finished` is true; a run that is over its time
        // limit has none yet.
        run.exitCode = run.crashed ? -1 : process_.exitCode();
        run.out = out_ + process_.readAllStandardOutput();
        run.err = process_.readAllStandardError();
        return run;
    }
    // Waits until standard output holds `text`, while the program runs.
    bool waitForOutput(const QByteArray& text, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        // Ends when the text is there, the time is up or the program has stopped. Reads are added
        // to out_ because the text may arrive in pieces, and the waits of 100 ms let the other two
        // conditions be looked at again.
        while (!out_.contains(text) && timer.elapsed() < timeoutMs
               && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            out_ += process_.readAllStandardOutput();
        }
        // Text from a program that has already ended is no success: the callers go on to interrupt
        // it and need it alive.
        return out_.contains(text) && process_.state() == QProcess::Running;
    }
    // The signal Ctrl+C sends, but to this program alone, not to the test as well.
    void interrupt() { ::kill(pid_t(process_.processId()), SIGINT); }

private:
    QProcess process_;
    // Standard output read so far by waitForOutput(); finish() puts it before the rest.
    QByteArray out_;
};

// Blocks until the program has ended, so no peer in this thread can reply meanwhile. A test whose
// peer must answer starts a QueryProcess, serves the peer and then calls finish().
Run runQuery(const QStringList& arguments, const QByteArray& input = {})
{
    return QueryProcess(arguments, input).finish();
}

// Empty lines are dropped, among them the piece after the last newline, so the number of lines is
// the number of reported entries.
QStringList linesOf(const QByteArray& out)
{
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

// Closing the file writes its bytes out before the program opens it by name. The caller's
// QTemporaryFile owns the file and removes it when destroyed, so it has to outlive the run.
QString writeList(QTemporaryFile& file, const QByteArray& bytes)
{
    file.open();
    file.write(bytes);
    file.close();
    return file.fileName();
}

// The program with these options against one loopback peer that answers
// its request with `reply`.
Run answeredOnce(const QStringList& options, const QByteArray& reply)
{
    // Only the first request is answered. When the program asks again, as it does after a datagram
    // that is no status reply, the retry stays without an answer.
    UdpPeer peer;
    QueryProcess process(options + QStringList{local(peer.port())});
    if (peer.receive())
        peer.reply(reply);
    return process.finish();
}

// One row for each way of writing an option.
void bothSpellings(const QString& longName, const QString& shortName)
{
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << longName;
    QTest::newRow("short") << shortName;
}

}  // namespace

// Most tests here start the built program, play its servers from the test's own thread and compare
// exit status, standard output and standard error. The exit statuses they hold it to are 0 for
// success, 1 for a server or master that failed, 2 for a refused command line or list, 3 for a
// write error and 130 after Ctrl+C.
class CliProgramTest : public QObject {
    Q_OBJECT
private slots:
    void failures_data();
    void failures();
    void usageErrors_data();
    void usageErrors();
    void versionOption_data();
    void versionOption();
    void helpOption_data();
    void helpOption();
    void exitStatusWhenAllAnswer();
    void mixedListKeepsItsOrder();
    void quakeWorldText();
    void splitReplyThroughTheProgram();
    void manyServersFromOneList();
    void emptyList();
    void tenThousandLines();
    void realServer();
    void realServerSpectators();
    void refusals_data();
    void refusals();
    void notAStatusReply();
    void listAddressesShownVisibly_data();
    void listAddressesShownVisibly();
    void interruptKeepsWhatFinished_data();
    void interruptKeepsWhatFinished();
    void interruptWhileLookingUp_data();
    void interruptWhileLookingUp();
    void brokenPipe_data();
    void brokenPipe();
    void progressLine_data();
    void progressLine();
    void notAServerAddress_data();
    void notAServerAddress();
    void masters_data();
    void masters();
    void masterThatDoesNotAnswer();
    void publicMasterListsNoLocalServer();
    void masterNameWithSeveralAddresses();
    void capOfTheRun();
};

// One address a row, with its text line and the JSON fields for the same failure. The attempts
// column tells how far the query got: 0 when nothing was sent, 1 when the port was closed, 2 when
// the first try and its one retry both ran out.
void CliProgramTest::failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("attempts");

    // Static, so that the port stays bound after this function returns and while failures() runs
    // the rows. A local peer would be gone by then, and the timeout row would meet a closed port.
    static UdpPeer silent;  // receives the requests and never answers
    const QString quiet = local(silent.port());
    const QString closed = local(UdpPeer::unusedPort());
    // 81 characters, one more than a host name may have; the port is valid, so the length alone is
    // refused.
    const QString longHost = QString(81, u'h') + u":27500"_qs;
    QTest::newRow("timeout") << quiet << quiet + u"  timeout"_qs << u"timeout"_qs << 0 << 2;
    // 10054 is the Winsock code for a reset connection, reported here on Linux too: the text gives
    // the system's message, the JSON the Winsock number.
    QTest::newRow("closed port") << closed << closed + u"  error: Connection reset by peer"_qs
                                 << u"error"_qs << 10054 << 1;
    // The name has an empty label between its two dots, so the lookup fails without depending on
    // what a name server holds. There is then no address to send to, and the attempts stay at 0.
    QTest::newRow("unresolvable host") << "no-such-host..invalid"
                                       << "no-such-host..invalid  error: Host not found"
                                       << "error" << 11001 << 0;
    QTest::newRow("host over 80")
        << longHost
        << longHost + u"  invalid: The server name is too long: at most 80 characters."_qs
        << "invalid" << 0 << 0;
    QTest::newRow("bad port") << "srv:27x"
                              << "srv:27x  invalid: '27x' is not a valid integer value"
                              << "invalid" << 0 << 0;
    // Spaces and tabs around an address are cut off before it is used and before it is reported,
    // which is why failures() compares the JSON address with the trimmed text.
    QTest::newRow("spaces and tabs around")
        << u" \t"_qs + closed + u"\t "_qs << closed + u"  error: Connection reset by peer"_qs
        << u"error"_qs << 10054 << 1;
    // Refused before any packet: no attempt is made.
    const auto refused = [](const char* address, const char* why) {
        // The address serves as the name of the row too, so the texts given to refused() have to
        // differ.
        QTest::newRow(address) << address
                               << QString::fromLatin1(address) + u"  invalid: "_qs
                                      + QString::fromLatin1(why)
                               << "invalid" << 0 << 0;
    };
    refused("[::1]:27500", "IPv6 addresses are not supported");
    refused("::1", "IPv6 addresses are not supported");
    refused("127.0.0.1 junk:27500", "a space inside the address");
    refused("127.0.0.1:0", "port 0 is not a server port");
}

// Runs the same address twice, for the text and for the JSON report, so the two forms cannot drift
// apart. With 200 ms and one retry a silent server costs each run about 400 ms.
void CliProgramTest::failures()
{
    QFETCH(QString, address);
    QFETCH(QString, line);
    QFETCH(QString, status);
    QFETCH(int, code);
    QFETCH(int, attempts);
    const QStringList options{u"--timeout"_qs, u"200"_qs, u"--retries"_qs, u"1"_qs};
    const Run text = runQuery(options + QStringList{address});
    QCOMPARE(text.exitCode, 1);
    QCOMPARE(linesOf(text.out), QStringList{line});
    // A server's failure belongs to the report, so standard error stays empty.
    QCOMPARE(text.err, QByteArray());

    const Run json = runQuery(options + QStringList{u"--json"_qs, address});
    QCOMPARE(json.exitCode, 1);
    const QJsonObject server = jsonOf(json.out).at(0).toObject();
    QCOMPARE(server[u"address"_qs].toString(), address.trimmed());
    QCOMPARE(server[u"status"_qs].toString(), status);
    QCOMPARE(server[u"error_code"_qs].toInt(), code);
    QCOMPARE(server[u"attempts"_qs].toInt(), attempts);
    // A failed server has no players key at all, which sets it apart from an answered server with
    // an empty list.
    QCOMPARE(server.contains(u"players"_qs), false);
}

// Command lines that are refused as a whole, each with a piece of the complaint it must bring.
// "srv" stands where an address is needed so that the option under test is the one thing wrong.
void CliProgramTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no address") << QStringList{} << "no address given";
    QTest::newRow("unknown option")
        << QStringList{u"--bogus"_qs, u"srv"_qs} << u"Unknown option 'bogus'"_qs;
    QTest::newRow("bad timeout") << QStringList{u"--timeout"_qs, u"soon"_qs, u"srv"_qs}
                                 << u"--timeout"_qs;
    QTest::newRow("bad retries") << QStringList{u"--retries"_qs, u"-1"_qs, u"srv"_qs}
                                 << u"--retries"_qs;
    QTest::newRow("bad in-flight")
        << QStringList{u"--in-flight"_qs, u"0"_qs, u"srv"_qs} << u"--in-flight"_qs;
    QTest::newRow("bad text") << QStringList{u"--text"_qs, u"utf8"_qs, u"srv"_qs} << u"--text"_qs;
    QTest::newRow("missing list") << QStringList{u"-f"_qs, u"/nonexistent/list"_qs}
                                  << u"/nonexistent/list"_qs;
    const QString onlyAddresses = u"--list prints addresses only: not with -P, -R or --json"_qs;
    // One row for each report option that --list does not go with; all three bring the same
    // message.
    for (const QString& option : {u"-P"_qs, u"-R"_qs, u"--json"_qs})
        QTest::newRow(qPrintable(u"--list with "_qs + option))
            << QStringList{u"--list"_qs, option, u"--master"_qs, u"127.0.0.1"_qs} << onlyAddresses;
    QTest::newRow("bad sort") << QStringList{u"--sort"_qs, u"frags"_qs, u"srv"_qs}
                              << u"--sort is players, ping, name or address, not 'frags'"_qs;
    QTest::newRow("empty find") << QStringList{u"--find"_qs, u""_qs, u"srv"_qs}
                                << u"--find wants the text of a player's name"_qs;
    // A bad master address refuses the whole run with status 2, while a bad server address, as in
    // failures_data(), becomes a line of the report with status 1. The last row shows it with a
    // valid server beside the bad master.
    QTest::newRow("IPv6 master") << QStringList{u"--master"_qs, u"[::1]:27000"_qs}
                                 << u"--master '[::1]:27000': IPv6 addresses are not supported"_qs;
    QTest::newRow("master on port 0") << QStringList{u"--master"_qs, u"127.0.0.1:0"_qs}
                                      << u"--master '127.0.0.1:0': port 0 is not a server port"_qs;
    QTest::newRow("master with a bad port")
        << QStringList{u"--master"_qs, u"srv:x"_qs, u"127.0.0.1"_qs}
        << u"--master 'srv:x': 'x' is not a valid integer value"_qs;
}

// The complaint is looked for anywhere in standard error, so the words around it may change.
// Standard output must stay empty: a refused run has no report.
void CliProgramTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    const Run run = runQuery(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(complaint.toUtf8()), run.err.constData());
}

void CliProgramTest::versionOption_data() { bothSpellings(u"--version"_qs, u"-v"_qs); }

void CliProgramTest::versionOption()
{
    QFETCH(QString, option);
    const Run run = runQuery({option});
    QCOMPARE(run.exitCode, 0);
    // The version is a macro holding a string literal, joined to the text around it by the
    // compiler, so test and program have to be built with the same value.
    QCOMPARE(run.out, QByteArray("brannix-query " BRANNIX_VERSION "\n"));
    QCOMPARE(run.err, QByteArray());
}

void CliProgramTest::helpOption_data() { bothSpellings(u"--help"_qs, u"-h"_qs); }

void CliProgramTest::helpOption()
{
    QFETCH(QString, option);
    const Run run = runQuery({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Help was asked for, so it goes to standard output with status 0. A new option needs its name
    // added here, or its absence from the help would go unnoticed.
    for (const char* name :
         {"-h, --help", "-v, --version", "--timeout <MS>", "--retries <N>", "--in-flight <N>",
          "-P, --players", "-R, --settings", "--json", "--text <cp1252|qw>", "-f, --file <FILE>",
          "--master <HOST[:PORT]>", "--list", "--not-empty", "--find <TEXT>",
          "--sort <players|ping|name|address>", "ADDRESS"})
        QVERIFY2(run.out.contains(name), name);
}

// A silent server before one that answers: the answer comes first, the
// report still follows the order given, and the silent one fails the run.
void CliProgramTest::mixedListKeepsItsOrder()
{
    UdpPeer silent, answering;
    QueryProcess process({u"--timeout"_qs, u"200"_qs, u"--retries"_qs, u"0"_qs,
                          local(silent.port()), local(answering.port())});
    // Both requests are read before the reply is sent, so both servers are being asked at once and
    // the answer does come before the silent server's timeout.
    QVERIFY(silent.receive());
    QVERIFY(answering.receive());
    answering.reply(kSampleReply);
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = linesOf(run.out);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], local(silent.port()) + u"  timeout"_qs);
    // The ping differs from run to run, so the line is compared up to the map name and again from
    // " ms" on. The silent server's line stands first although it was done last.
    QVERIFY2(lines[1].startsWith(local(answering.port()) + u"   2/16  e1m1      "_qs)
                 && lines[1].endsWith(u" ms  My Srv"_qs),
             qPrintable(lines[1]));
}

// QuakeWorld's own characters: 0x10 and 0x11 are its brackets, a byte with
// the high bit set is the letter below it in the game's second colour.
void CliProgramTest::quakeWorldText()
{
    // With the high bit cleared 0xD1 0xF7 are 0x51 0x77, "Qw", and 0xC1 0xE3 0xE5 are 0x41 0x63
    // 0x65, "Ace". Together with 0x10 and 0x11 the server's name reads "[Qw] Srv" in both reports.
    const QByteArray reply = kHeader + "\\hostname\\\x10\xd1\xf7\x11 Srv\\maxclients\\4\n"
                             + "1 0 0 9 \"\xc1\xe3\xe5\" \"base\" 0 0\n";
    const Run text = answeredOnce({u"--text"_qs, u"qw"_qs, u"-P"_qs}, reply);
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = linesOf(text.out);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(u" ms  [Qw] Srv"_qs), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(u"  Ace  "_qs), qPrintable(lines[1]));

    const Run json = answeredOnce({u"--text"_qs, u"qw"_qs, u"--json"_qs}, reply);
    QCOMPARE(json.exitCode, 0);
    const QJsonObject server = jsonOf(json.out).at(0).toObject();
    QCOMPARE(server[u"name"_qs].toString(), u"[Qw] Srv"_qs);
    QCOMPARE(server[u"players"_qs].toArray().at(0).toObject()[u"name"_qs].toString(), u"Ace"_qs);
}

// Answered servers, one given twice and one from standard input: exit 0,
// every line in the order given.
void CliProgramTest::exitStatusWhenAllAnswer()
{
    UdpPeer a, b;
    // The address from standard input ends in CR and LF, and the CR must not become part of it.
    // "-f -" comes first on the command line, yet its server is reported after the ones given as
    // arguments.
    QueryProcess process({u"-f"_qs, u"-"_qs, local(a.port()), local(a.port())},
                         local(b.port()).toUtf8() + "\r\n");
    // The first server is given twice but replies only once here, so its one answer has to fill
    // both of its lines.
    for (UdpPeer* peer : {&a, &b}) {
        QVERIFY(peer->receive());
        peer->reply(kSampleReply);
    }
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    const QString line = QStringLiteral("   2/16  e1m1      ");
    const QStringList lines = linesOf(run.out);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(local(a.port()) + line) && lines[0].endsWith(u" ms  My Srv"_qs));
    QVERIFY(lines[1].startsWith(local(a.port()) + line));
    QVERIFY(lines[2].startsWith(local(b.port()) + line));
}

void CliProgramTest::splitReplyThroughTheProgram()
{
    UdpPeer peer;
    QueryProcess process({u"--json"_qs, local(peer.port())});
    QVERIFY(peer.receive());
    // The datagrams go out one straight after another, so the rest follows its beginning within
    // the quiet gap. A lost or misplaced part would show in the count of 32 or in the order of the
    // ids below.
    for (const QByteArray& datagram : splitReply32())
        peer.reply(datagram);
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    const QJsonObject server = jsonOf(run.out).at(0).toObject();
    QCOMPARE(server[u"player_count"_qs].toInt(), 32);
    const QJsonArray players = server[u"players"_qs].toArray();
    QCOMPARE(players.size(), 32);
    for (int id = 1; id <= 32; ++id) {
        QCOMPARE(players.at(id - 1).toObject()[u"user_id"_qs].toInt(), id);
        QCOMPARE(players.at(id - 1).toObject()[u"name"_qs].toString(), player32Name(id));
    }
}

void CliProgramTest::manyServersFromOneList()
{
    constexpr int kServers = 200;
    std::vector<std::unique_ptr<UdpPeer>> peers;
    QByteArray list;
    for (int i = 0; i < kServers; ++i) {
        peers.push_back(std::make_unique<UdpPeer>());
        list += local(peers.back()->port()).toUtf8() + "\n";
    }
    QTemporaryFile file;
    // The peers are served one after another by the loop below, and a request waits in its peer's
    // socket until its turn. The long timeout gives the loop time to reach the last of the 200.
    QueryProcess process(
        {u"--json"_qs, u"--timeout"_qs, u"5000"_qs, u"-f"_qs, writeList(file, list)});
    for (int i = 0; i < kServers; ++i) {
        UdpPeer& peer = *peers[std::size_t(i)];
        QVERIFY2(peer.receive(), qPrintable(QString::number(i)));
        // The name carries the index of the list line, so a reply credited to the wrong server
        // shows up when address and name are compared at the same index.
        peer.reply(kHeader + "\\hostname\\server " + QByteArray::number(i) + "\n");
    }
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    const QJsonArray servers = jsonOf(run.out);
    QCOMPARE(servers.size(), kServers);
    for (int i = 0; i < kServers; ++i) {
        const QJsonObject server = servers.at(i).toObject();
        QCOMPARE(server[u"address"_qs].toString(), local(peers[std::size_t(i)]->port()));
        QCOMPARE(server[u"name"_qs].toString(), QStringLiteral("server %1").arg(i));
    }
}

void CliProgramTest::emptyList()
{
    QTemporaryFile file;
    // Blank lines, whether ended by CR LF or LF alone, name no server. A list with nothing to ask
    // is no error: the run exits 0 with an empty report.
    const Run run = runQuery({u"-f"_qs, writeList(file, "\r\n\n")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    // Uses the same file again, so `file` has to live until this second run has ended. The JSON
    // report of no servers is an empty array.
    QCOMPARE(jsonOf(runQuery({u"--json"_qs, u"-f"_qs, file.fileName()}).out), QJsonArray());
}

// Every third line cannot be queried; the rest go to loopback addresses
// where nothing listens on the port this test holds on 127.0.0.1. A
// thousand of them are in flight at once within 32 descriptors: one socket
// serves them all.
void CliProgramTest::tenThousandLines()
{
    constexpr int kLines = 10000;
    UdpPeer holder;
    QStringList addresses;
    QByteArray list;
    for (int i = 0; i < kLines; ++i) {
        addresses << (i % 3 == 0 ? QStringLiteral("line%1:port").arg(i)
                                 : QStringLiteral("127.1.%1.%2:%3")
                                       .arg(i / 250)
                                       .arg(i % 250 + 1)
                                       .arg(holder.port()));
        list += addresses.back().toUtf8() + "\r\n";
    }
    QTemporaryFile file;
    Child child;
    child.maxDescriptors = 32;
    // About 6,700 addresses are asked, a thousand at a time with 100 ms each, so even if none of
    // them answers the waiting takes less than a second.
    const Run run = QueryProcess({u"--timeout"_qs, u"100"_qs, u"--retries"_qs, u"0"_qs,
                                  u"--in-flight"_qs, u"1000"_qs, u"-f"_qs, writeList(file, list)},
                                 {}, child)
                        .finish();
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = linesOf(run.out);
    QCOMPARE(lines.size(), kLines);
    for (int i = 0; i < kLines; ++i) {
        const QString& line = lines[i];
        QVERIFY2(line.startsWith(addresses[i] + u"  "_qs), qPrintable(line));
        // Both endings are right for a port where nobody listens: it depends on whether the
        // refusal gets back to the program within its 100 ms.
        QVERIFY2(i % 3 == 0 ? line.endsWith(u"invalid: 'port' is not a valid integer value"_qs)
                            : line.endsWith(u"  timeout"_qs)
                                  || line.endsWith(u"error: Connection reset by peer"_qs),
                 qPrintable(line));
    }
}

void CliProgramTest::realServer()
{
    // serverMissing() gives the reason why no server can be run here, or an empty text when one
    // can. Without a server the test is skipped, not failed.
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    qwlocal::ServerOptions options;
    options.hostname = "CLI test server";
    options.players = qwlocal::playersNamed({"Ranger", "Big Guy", "Sarge Lee"});
    options.maxClients = 8;
    std::string error;
    const auto server = startServer(options, error);
    QVERIFY2(server, error.c_str());
    const QString address = local(server->port());

    const Run text = runQuery({u"-P"_qs, u"-R"_qs, address});
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = linesOf(text.out);
    // The status line, three players and the settings make more than five lines. Checking that
    // first keeps the indexing of lines[1] to lines[3] below within the list.
    QVERIFY2(lines.size() > 5, text.out.constData());
    // The address is escaped because its dots would match any character in the pattern. The ping
    // is matched by its form alone, digits with one decimal, as its value changes from run to run.
    QVERIFY2(QRegularExpression(u"^"_qs + QRegularExpression::escape(address)
                                + u"    3/8  start +\\d+\\.\\d ms  CLI test server$"_qs)
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    const QStringList names{u"Ranger"_qs, u"Big Guy"_qs, u"Sarge Lee"_qs};
    // Expects the players in the order they were given to the server, with ids from 1. The two
    // columns matched by \d+ depend on the running server, so only their being numbers is checked.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^ +%1 +0 +\\d+ +\\d+  %2 +base  ").arg(i + 1).arg(names[i]))
                     .match(lines[i + 1])
                     .hasMatch(),
                 qPrintable(lines[i + 1]));
    QVERIFY(lines.contains(u"    hostname = CLI test server"_qs));
    QVERIFY(lines.contains(u"    maxclients = 8"_qs));
    QVERIFY(lines.contains(u"    map = start"_qs));

    const Run json = runQuery({u"--json"_qs, address});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject reply = jsonOf(json.out).at(0).toObject();
    QCOMPARE(reply[u"status"_qs].toString(), QStringLiteral("ok"));
    QCOMPARE(reply[u"host"_qs].toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(reply[u"port"_qs].toInt(), int(server->port()));
    QCOMPARE(reply[u"name"_qs].toString(), QStringLiteral("CLI test server"));
    QCOMPARE(reply[u"maximum"_qs].toInt(), 8);
    const QJsonArray players = reply[u"players"_qs].toArray();
    QCOMPARE(players.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject player = players.at(i).toObject();
        QCOMPARE(player[u"user_id"_qs].toInt(), i + 1);
        QCOMPARE(player[u"name"_qs].toString(), names[i]);
        QCOMPARE(player[u"skin"_qs].toString(), QStringLiteral("base"));
        // Qt's JSON has one number type, so isDouble() holds for whole numbers too. It also fails
        // for a missing key, which toInt() would read as 0.
        QVERIFY(player[u"ping"_qs].isDouble() && player[u"top_colour"_qs].isDouble()
                && player[u"bottom_colour"_qs].isDouble());
    }
    const QJsonArray settings = reply[u"settings"_qs].toArray();
    QVERIFY(settings.contains(
        QJsonObject{{u"key"_qs, u"hostname"_qs}, {u"value"_qs, u"CLI test server"_qs}}));
}

// A spectator joined over the real protocol: the plain request does not
// list it; --spectators lists it marked, with the teams, and counts the
// players without it.
void CliProgramTest::realServerSpectators()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    std::string error;
    const auto server = startServer(teamsAndSpectatorServer(), error);
    QVERIFY2(server, error.c_str());
    const QString address = local(server->port());

    const Run plain = runQuery({u"-P"_qs, address});
    QCOMPARE(plain.exitCode, 0);
    // The status line and the two players. With --spectators there is one line more, while the
    // count in the status line stays at 2/8.
    QCOMPARE(linesOf(plain.out).size(), 3);
    QVERIFY2(plain.out.contains("    2/8  ") && !plain.out.contains("watcher"),
             plain.out.constData());

    const Run text = runQuery({u"--spectators"_qs, u"-P"_qs, address});
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = linesOf(text.out);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].contains(u"    2/8  "_qs), qPrintable(lines[0]));
    QVERIFY2(lines.filter(QRegularExpression(u"  Ranger .*  red$"_qs)).size() == 1,
             text.out.constData());
    // The pattern ties the score of -9999, the name, the team and the mark to one line, and the
    // size of 1 makes sure that just one line has them all.
    QVERIFY2(lines.filter(QRegularExpression(u" -9999 .*  watcher .*  blue  spectator$"_qs)).size()
                 == 1,
             text.out.constData());

    const Run json = runQuery({u"--spectators"_qs, u"--json"_qs, address});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject reply = jsonOf(json.out).at(0).toObject();
    // Compared as JSON values: a missing key is undefined and differs from any number, so the keys
    // must be there with the right type.
    QCOMPARE(reply[u"player_count"_qs], QJsonValue(2));
    QCOMPARE(reply[u"spectators"_qs], QJsonValue(1));
    // Keyed by name because the server's player order is not what is tested here. QMap keeps its
    // keys sorted with capitals before small letters, hence Big Guy, Ranger, watcher.
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue& player : reply[u"players"_qs].toArray())
        byName.insert(player[u"name"_qs].toString(), player.toObject());
    QCOMPARE(byName.keys(), (QStringList{u"Big Guy"_qs, u"Ranger"_qs, u"watcher"_qs}));
    QCOMPARE(byName[u"Ranger"_qs][u"team"_qs], QJsonValue(u"red"_qs));
    QCOMPARE(byName[u"Ranger"_qs][u"spectator"_qs], QJsonValue(false));
    // A player without a team has an empty text for it, not a missing key.
    QCOMPARE(byName[u"Big Guy"_qs][u"team"_qs], QJsonValue(u""_qs));
    QCOMPARE(byName[u"watcher"_qs][u"team"_qs], QJsonValue(u"blue"_qs));
    QCOMPARE(byName[u"watcher"_qs][u"spectator"_qs], QJsonValue(true));
    QCOMPARE(byName[u"watcher"_qs][u"frags"_qs], QJsonValue(-9999));
}

namespace {

// What is wrong around the program in a row of refusals_data(); childFor() turns it into the
// child's settings. Plain changes nothing.
enum Setup { Plain, OutputFull, OutputClosed, InputClosed, Unreadable };

Child childFor(Setup setup)
{
    Child child;
    // Writing to /dev/full fails with "No space left on device", so a full disk can be tested
    // without filling one.
    child.outputFile = setup == OutputFull ? u"/dev/full"_qs : QString();
    child.closeOutput = setup == OutputClosed;
    child.closeInput = setup == InputClosed;
    child.withoutRootPowers = setup == Unreadable;
    return child;
}

// Lines of `line`, `bytes` long in all.
QByteArray repeated(const QByteArray& line, qsizetype bytes)
{
    // One copy more than fits is made and then cut to length, so the last line may be a broken
    // one: 16,777,215 bytes of a 12-byte line take 1,398,102 copies and end 3 bytes into the last.
    // `line` must not be empty, as its size is the divisor.
    QByteArray out = line.repeated(bytes / line.size() + 1);
    out.truncate(bytes);
    return out;
}

// 16 MiB, 16,777,216 bytes: the longest address list that is still read.
constexpr qsizetype kListLimit = qsizetype(16) << 20;

}  // namespace

// Failures of the run itself through the built program: what it says on
// standard error and its exit status. LIST in the arguments and messages
// names a file holding `list`.
void CliProgramTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("setup");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    const QString closed = local(UdpPeer::unusedPort());
    const QString full = u"brannix-query: write error: No space left on device\n"_qs;
    const QString badDescriptor = u"brannix-query: write error: Bad file descriptor\n"_qs;
    const QString tooLarge = u"brannix-query: the address list '%1' is larger than 16 MiB\n"_qs;
    const QByteArray none;
    // The closed port alone would end the run with 1. The report could not be written, though, so
    // the status is 3 and standard error names the system's reason.
    QTest::newRow("report to /dev/full")
        << QStringList{closed} << none << none << int(OutputFull) << 3 << full;
    QTest::newRow("JSON to /dev/full")
        << QStringList{u"--json"_qs, closed} << none << none << int(OutputFull) << 3 << full;
    // Help and version go through the same check: a text that could not be written is a failure
    // even when no server is involved.
    QTest::newRow("help to /dev/full")
        << QStringList{u"--help"_qs} << none << none << int(OutputFull) << 3 << full;
    QTest::newRow("report to a closed output")
        << QStringList{closed} << none << none << int(OutputClosed) << 3 << badDescriptor;
    QTest::newRow("version to a closed output")
        << QStringList{u"-v"_qs} << none << none << int(OutputClosed) << 3 << badDescriptor;
    // Refused after its first 16 MiB, not read on.
    QTest::newRow("-f /dev/zero") << QStringList{u"-f"_qs, u"/dev/zero"_qs} << none << none
                                  << int(Plain) << 2 << tooLarge.arg(u"/dev/zero"_qs);
    // 4096 bytes more than the limit, enough to go over it. The message names standard input the
    // way the command line did, as '-'.
    QTest::newRow("endless standard input")
        << QStringList{u"-f"_qs, u"-"_qs} << none << repeated("127.0.0.1\n", kListLimit + 4096)
        << int(Plain) << 2 << tooLarge.arg(u"-"_qs);
    // One byte less than the limit plus the newline is exactly 16 MiB, which is accepted; the next
    // row is one byte longer and is refused. Comments name no server, so the accepted list ends
    // with 0 and no output.
    QTest::newRow("16 MiB of comments")
        << QStringList{u"-f"_qs, u"LIST"_qs} << repeated("# a comment\n", kListLimit - 1) + "\n"
        << none << int(Plain) << 0 << u""_qs;
    QTest::newRow("a byte more") << QStringList{u"-f"_qs, u"LIST"_qs}
                                 << repeated("# a comment\n", kListLimit) + "\n"
                                 << none << int(Plain) << 2 << tooLarge.arg(u"LIST"_qs);
    QTest::newRow("zero byte in a list")
        << QStringList{u"-f"_qs, u"LIST"_qs} << QByteArray("127.0.0.1:1\r\n\n# c\nsrv\0x\n", 24)
        << none << int(Plain) << 2
        << u"brannix-query: the address list 'LIST' has a zero byte on line 4\n"_qs;
    QTest::newRow("list is a directory")
        << QStringList{u"-f"_qs, u"/tmp"_qs} << none << none << int(Plain) << 2
        << u"brannix-query: cannot read the address list '/tmp': Is a directory\n"_qs;
    QTest::newRow("missing list")
        << QStringList{u"-f"_qs, u"/nonexistent/list"_qs} << none << none << int(Plain) << 2
        << u"brannix-query: cannot read the address list '/nonexistent/list': "
           "No such file or directory\n"_qs;
    // The file exists and has its content but no permissions. refusals() takes them away, and
    // childFor() keeps a root run from reading it all the same.
    QTest::newRow("unreadable list")
        << QStringList{u"-f"_qs, u"LIST"_qs} << QByteArray("127.0.0.1\n") << none << int(Unreadable)
        << 2 << u"brannix-query: cannot read the address list 'LIST': Permission denied\n"_qs;
    QTest::newRow("closed standard input")
        << QStringList{u"-f"_qs, u"-"_qs} << none << none << int(InputClosed) << 2
        << u"brannix-query: cannot read the address list '-': Bad file descriptor\n"_qs;
}

void CliProgramTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, input);
    QFETCH(int, setup);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QTemporaryFile file;
    // Only the rows with a list get a file. Its real name is known only now, so LIST is replaced
    // both in the arguments and in the expected message.
    if (!list.isEmpty()) {
        writeList(file, list);
        if (setup == Unreadable)
            file.setPermissions({});  // and run without root's powers when the test runs as root
        arguments.replaceInStrings(u"LIST"_qs, file.fileName());
        err.replace(u"LIST"_qs, file.fileName());
    }
    const Run run = QueryProcess(arguments, input, childFor(Setup(setup))).finish();
    // Checked first, as the endless inputs are here to show that the program stops by itself: a
    // run that read on would reach the time limit of finish().
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(run.err), err);
    QCOMPARE(run.out, QByteArray());
}

// Datagrams that are not a status reply (here one without the header) do
// not pass for an answer.
void CliProgramTest::notAStatusReply()
{
    const QStringList options{u"--timeout"_qs, u"200"_qs, u"--retries"_qs, u"1"_qs};
    // The peer sends its text once, so the retry gets nothing. The run still reports what did
    // come, not a timeout, and the JSON below counts both attempts.
    const Run text = answeredOnce(options, "hello world");
    QCOMPARE(text.exitCode, 1);
    QCOMPARE(text.err, QByteArray());
    const QStringList lines = linesOf(text.out);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(u"  not a status reply"_qs), qPrintable(lines[0]));

    const Run json = answeredOnce(options + QStringList{u"--json"_qs}, "hello world");
    QCOMPARE(json.exitCode, 1);
    const QJsonObject server = jsonOf(json.out).at(0).toObject();
    QCOMPARE(server[u"status"_qs].toString(), u"not_a_status_reply"_qs);
    QCOMPARE(server[u"attempts"_qs].toInt(), 2);
    QCOMPARE(server.contains(u"players"_qs), false);
}

void CliProgramTest::listAddressesShownVisibly_data()
{
    QTest::addColumn<QString>("reading");
    QTest::newRow("cp1252") << "cp1252";
    QTest::newRow("qw") << "qw";
}

// An address from a list is the list's text, not the server's: the code
// page in every reading, its controls shown as in server text.
void CliProgramTest::listAddressesShownVisibly()
{
    QFETCH(QString, reading);
    QTemporaryFile file;
    // The list holds escape sequences that would set a terminal's title and clear its screen if
    // they were printed as they are. ":port" makes the line invalid, so the address is reported
    // without any lookup.
    const QString list = writeList(file, "evil\x1b]0;pwned\x07\x9d\x1b[2J:port\n");
    const QStringList options{u"--text"_qs, reading, u"-f"_qs, list};
    const Run text = runQuery(options);
    QCOMPARE(text.exitCode, 1);
    // A control below 0x20 becomes ^ and the character 0x40 above it: 0x1B is ^[ and 0x07 is ^G.
    // 0x9D is 0x1D with the high bit set, so it becomes M-^]. Both readings must give the same
    // text.
    QCOMPARE(text.out, QByteArray("evil^[]0;pwned^GM-^]^[[2J:port  invalid: "
                                  "'port' is not a valid integer value\n"));
    const Run json = runQuery(options + QStringList{u"--json"_qs});
    // JSON keeps the characters themselves but escapes them, so the raw output holds no control
    // byte, while a parser gets the full address back, as the next check shows.
    QVERIFY2(json.out.contains(R"("evil\u001b]0;pwned\u0007\u009d\u001b[2J:port")"),
             json.out.constData());
    QCOMPARE(jsonOf(json.out).at(0).toObject()[u"address"_qs].toString(),
             u"evil\x1b]0;pwned\x07\u009d\x1b[2J:port"_qs);
}

void CliProgramTest::interruptKeepsWhatFinished_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("oneAnswers");
    QTest::newRow("text, one done") << false << true;
    QTest::newRow("JSON, one done") << true << true;
    QTest::newRow("JSON, none done") << true << false;
}

// Results come out as they are done, in the order given; Ctrl+C while a
// server is still awaited keeps them, closes the JSON array and exits 130.
void CliProgramTest::interruptKeepsWhatFinished()
{
    QFETCH(bool, json);
    QFETCH(bool, oneAnswers);
    UdpPeer answering, silent;
    // With 30 seconds and no retry the silent server is still awaited when the interrupt comes.
    QStringList arguments{u"--timeout"_qs, u"30000"_qs, u"--retries"_qs, u"0"_qs};
    if (json)
        arguments << u"--json"_qs;
    if (oneAnswers)
        arguments << local(answering.port());
    // The silent server stands last, so the answered one before it can be written without breaking
    // the order.
    QueryProcess process(arguments + QStringList{local(silent.port())});
    QVERIFY(silent.receive());
    if (oneAnswers) {
        QVERIFY(answering.receive());
        answering.reply(kSampleReply);
        // Interrupts only once the result is out. In JSON the name's closing quote is waited for,
        // in text the end of the line.
        QVERIFY(process.waitForOutput(json ? "My Srv\"" : "My Srv\n"));
    } else {
        // The opening bracket is written before any server is done, which shows that the program
        // has begun its array and now has to close it.
        QVERIFY(process.waitForOutput("["));
    }
    process.interrupt();
    // 10 seconds are well below the server's 30, so a program that ignored the interrupt and
    // waited for the timeout would not be finished here.
    const Run run = process.finish(10000);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 130);
    QCOMPARE(run.err, QByteArray());
    const QString first = local(answering.port());
    if (!json) {
        // The server still awaited gets no line, not even a timeout: its outcome is not known.
        QCOMPARE(linesOf(run.out).size(), 1);
        QVERIFY2(linesOf(run.out)[0].startsWith(first + u"  "_qs), run.out.constData());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    // The parser takes only a complete document, so this fails if the array was left open or a
    // comma was left behind.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.array().size(), oneAnswers ? 1 : 0);
    if (oneAnswers)
        QCOMPARE(document.array().at(0).toObject()[u"address"_qs].toString(), first);
}

// Servers and masters are both looked up by name, so both are interrupted, with either kind of
// report.
void CliProgramTest::interruptWhileLookingUp_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString name = QString::fromLatin1(privatenetwork::kHungName);
    QTest::newRow("server") << QStringList{name};
    QTest::newRow("server, JSON") << QStringList{u"--json"_qs, name};
    QTest::newRow("master") << QStringList{u"--master"_qs, name + u":27000"_qs};
    QTest::newRow("master, JSON") << QStringList{u"--json"_qs, u"--master"_qs, name + u":27000"_qs};
}

// Ctrl+C while the name server leaves a name unanswered: the program
// exits at once, long before the lookup would end, and what it wrote is
// whole (nothing was done: no line, an empty JSON array).
void CliProgramTest::interruptWhileLookingUp()
{
    BRANNIX_IN_HUNG_NETWORK();
    QFETCH(QStringList, arguments);
    HungNameServer nameServer;
    QVERIFY(nameServer.isListening());
    QueryProcess process(arguments);
    // Waits until the name server has seen the question, so the interrupt falls within the lookup
    // and not before it.
    QVERIFY(nameServer.waitForQuery(QString::fromLatin1(privatenetwork::kHungName)));
    QElapsedTimer clock;
    clock.start();
    process.interrupt();
    const Run run = process.finish(privatenetwork::kHungLookupSeconds * 1000);
    QVERIFY(run.finished);
    // The limit of finish() is as long as the lookup itself, so `finished` alone would not show a
    // prompt exit; the 3 seconds do.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(u"exited after %1 ms"_qs.arg(clock.elapsed())));
    QCOMPARE(run.exitCode, 130);
    QCOMPARE(run.err, QByteArray());
    if (!arguments.contains(u"--json"_qs)) {
        QCOMPARE(run.out, QByteArray());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(document.isArray());
    QCOMPARE(document.array().size(), 0);
}

void CliProgramTest::brokenPipe_data()
{
    QTest::addColumn<bool>("ignored");
    QTest::newRow("SIGPIPE as it is by default") << false;
    QTest::newRow("SIGPIPE ignored from the start") << true;
}

// A reader that went away ends the program as SIGPIPE does by default,
// quietly; where the program inherited it ignored, it is a write error.
void CliProgramTest::brokenPipe()
{
    QFETCH(bool, ignored);
    // O_CLOEXEC keeps the pipe's own descriptors out of the program; it gets just the copy made
    // for its standard output. With the reading end closed, its first write raises SIGPIPE, or
    // fails with "Broken pipe" where the signal is ignored.
    int ends[2];
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);  // no reader
    Child child;
    child.outputTo = ends[1];
    child.ignoreSigpipe = ignored;
    QueryProcess process({local(UdpPeer::unusedPort())}, {}, child);
    ::close(ends[1]);
    const Run run = process.finish();
    QVERIFY(run.finished);
    // Ended by the signal, the program counts as crashed, has the exit code -1 and says nothing.
    // With the signal ignored it ends normally with 3, like the other write errors.
    QCOMPARE(run.crashed, !ignored);
    QCOMPARE(run.exitCode, ignored ? 3 : -1);
    QCOMPARE(run.err,
             ignored ? QByteArray("brannix-query: write error: Broken pipe\n") : QByteArray());
}

void CliProgramTest::progressLine_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::newRow("shown") << false;
    QTest::newRow("--quiet") << true;
}

// With standard error on a terminal the run shows how far it is, and
// clears the line at its end; standard output gets the report alone.
void CliProgramTest::progressLine()
{
    QFETCH(bool, quiet);
    // `terminal` is the end the test reads, and `side` is the terminal the program gets as its
    // standard error. The test closes its own copy of `side` once the program has started.
    int terminal = -1, side = -1;
    QCOMPARE(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    UdpPeer silent;
    // The silent server keeps the run going for 800 ms, so there is time for the progress line to
    // show one server asked and none answered.
    QStringList arguments{u"--timeout"_qs, u"800"_qs, u"--retries"_qs, u"0"_qs,
                          local(silent.port())};
    if (quiet)
        arguments.prepend(u"--quiet"_qs);
    Child child;
    child.errorTo = side;
    QueryProcess process(arguments, {}, child);
    ::close(side);
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(linesOf(run.out), QStringList{local(silent.port()) + u"  timeout"_qs});
    QByteArray shown;
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    // Ends on any result that is not positive: nothing left to read, or the error Linux gives when
    // the other side has been closed. The descriptor was made non-blocking above so that the read
    // cannot wait for more.
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, got);
    ::close(terminal);
    if (quiet) {
        QCOMPARE(shown, QByteArray());
        return;
    }
    QVERIFY2(shown.contains(u"asked 1 of 1 \u00b7 0 answered"_qs.toUtf8()), shown.constData());
    // The carriage return goes to the start of the line and the sequence after it erases to the
    // end, so these being the last bytes leaves an empty line for what comes next.
    QVERIFY2(shown.endsWith("\r\x1b[K"), shown.constData());
}

namespace {

// Runs the program in a network namespace of its own (nothing it sends can
// leave it) and a mount namespace where /etc/hosts is `hosts`; nothing
// when namespaces cannot be made here.
std::optional<Run> runIsolated(const QStringList& arguments, const QString& hosts)
{
    if (!privatenetwork::available())
        return std::nullopt;
    // A plain QProcess, because privatenetwork::start() does the starting. `crashed` is not set
    // here: an end by a signal shows as the exit code -1 alone.
    QProcess process;
    privatenetwork::start(process, {{{hosts, u"/etc/hosts"_qs}}, false, {}},
                          QStringLiteral(BRANNIX_QUERY_EXE), arguments);
    Run run;
    run.finished = process.waitForFinished(60000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

}  // namespace

// `host` is the resolved address that the JSON must show, while the text line keeps the address as
// it was given. The rows reach the same refusals by number, by short form and by name, so the
// check has to come after the lookup.
void CliProgramTest::notAServerAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::newRow("0.0.0.0") << "0.0.0.0"
                             << "0.0.0.0";
    QTest::newRow("this network") << "0.1.2.3:27500"
                                  << "0.1.2.3";
    QTest::newRow("multicast") << "224.0.0.1:27500"
                               << "224.0.0.1";
    QTest::newRow("last multicast") << "239.255.255.250:1900"
                                    << "239.255.255.250";
    QTest::newRow("broadcast") << "255.255.255.255:27500"
                               << "255.255.255.255";
    // In the short form the last number fills all the remaining bytes, so 224.1 is 224.0.0.1. A
    // check on the text alone would miss it.
    QTest::newRow("short form of a multicast address") << "224.1"
                                                       << "224.0.0.1";
    QTest::newRow("name of a multicast address") << "multicast.brannix.test"
                                                 << "224.0.0.1";
    QTest::newRow("name of the broadcast address") << "broadcast.brannix.test:27500"
                                                   << "255.255.255.255";
    QTest::newRow("name of 0.0.0.0") << "any.brannix.test"
                                     << "0.0.0.0";
}

// Refused once resolved, before any packet: no attempt is made. The runs
// are kept in a network namespace of their own, so that a fault here
// could not send a packet to these addresses.
void CliProgramTest::notAServerAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QTemporaryFile hosts;
    QFile system(u"/etc/hosts"_qs);
    QVERIFY(system.open(QIODevice::ReadOnly));
    // The three test names come first and the machine's own entries follow, so names the system
    // already knew still resolve inside the namespace.
    writeList(hosts, "224.0.0.1 multicast.brannix.test\n255.255.255.255 broadcast.brannix.test\n"
                     "0.0.0.0 any.brannix.test\n"
                         + system.readAll());
    const std::optional<Run> text = runIsolated({address}, hosts.fileName());
    // An empty result means namespaces cannot be made here, so the test is skipped. The second run
    // needs no such way out: it asks for the same thing, so it must have a result.
    if (!text)
        QSKIP(privatenetwork::kUnavailable);
    QCOMPARE(text->exitCode, 1);
    QCOMPARE(QString::fromUtf8(text->out), address + u"  invalid: not a server address\n"_qs);
    QCOMPARE(text->err, QByteArray());
    const std::optional<Run> json = runIsolated({u"--json"_qs, address}, hosts.fileName());
    QVERIFY(json);
    const QJsonObject server = jsonOf(json->out).at(0).toObject();
    QCOMPARE(server[u"status"_qs].toString(), u"invalid"_qs);
    QCOMPARE(server[u"host"_qs].toString(), host);
    QCOMPARE(server[u"attempts"_qs].toInt(), 0);
}

namespace {

// Three servers on loopback, each with its own players, and the local
// master listing them (the first one given too, on some runs).
struct MasterScene {
    UdpPeer given;  // "My Srv", 2 players
    UdpPeer empty;  // "Empty", none
    UdpPeer busy;   // "Busy", 3 players, one of them Ranger
    // Holds pointers to the three peers above, so it has to be declared after them, and a scene
    // must not be copied or moved: the pointers would still lead to the old one.
    std::vector<std::pair<UdpPeer*, QByteArray>> replies{
        {&given, kSampleReply},
        {&empty, kHeader + "\\hostname\\Empty\\maxclients\\8\n"},
        {&busy, kHeader
                    + "\\hostname\\Busy\\maxclients\\8\n"
                      "1 3 10 20 \"Big Guy\" \"base\" 0 0\n2 5 10 20 \"Ranger\" \"base\" 0 0\n"
                      "3 0 10 20 \"Sarge\" \"base\" 0 0\n"}};

    // Two entries a datagram: the three servers, then an entry naming no server.
    QStringList masterOptions() const
    {
        QStringList options{u"--per-datagram"_qs, u"2"_qs};
        for (const UdpPeer* peer : {&given, &empty, &busy})
            options << u"--static"_qs << local(peer->port());
        return options << u"--static"_qs << u"0.0.0.0:5"_qs;
    }
    // "given", "empty", "busy" and "MASTER" stand for their addresses.
    QString addressOf(const QString& name, std::uint16_t master) const
    {
        if (name == u"MASTER")
            return local(master);
        if (name == u"given")
            return local(given.port());
        if (name == u"empty")
            return local(empty.port());
        if (name == u"busy")
            return local(busy.port());
        // Options and other words come back unchanged, so masters() can put the whole argument
        // list through this function.
        return name;
    }
    void answerAll()
    {
        // Reads one request from each server and answers it. A server that was not asked is passed
        // over, and the report then lacks its answer.
        for (auto& [peer, reply] : replies)
            if (peer->receive())
                peer->reply(reply);
    }
    bool anyAsked()
    {
        // Waits for nothing: it looks only at requests that have already arrived. After
        // answerAll() has read the first ones, anything found here is a second request.
        return std::any_of(replies.begin(), replies.end(),
                           [](auto& entry) { return entry.first->receive(0).has_value(); });
    }
};

// The addresses of a report, in its order: the JSON's, or each line's first word.
QStringList reportAddresses(const QByteArray& out, bool json)
{
    QStringList addresses;
    if (json) {
        for (const QJsonValue& server : jsonOf(out))
            addresses << server.toObject()[u"address"_qs].toString();
        return addresses;
    }
    // Suits addresses without spaces, as all of those in these tests are: the first word ends
    // where the columns begin.
    for (const QString& line : linesOf(out))
        addresses << line.section(u' ', 0, 0);
    return addresses;
}

}  // namespace

void CliProgramTest::masters_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<bool>("asked");
    const QStringList all{u"given"_qs, u"empty"_qs, u"busy"_qs};
    // The first server is both given and listed, but is asked and reported once. The message in
    // masters() still has 0 duplicates, so that number does not count a server given by hand.
    QTest::newRow("given first, then the listed ones")
        << QStringList{u"given"_qs, u"--master"_qs, u"MASTER"_qs} << all << true;
    QTest::newRow("JSON") << QStringList{u"--json"_qs, u"--master"_qs, u"MASTER"_qs} << all << true;
    // A bare list needs nothing from the servers, so `asked` is false and masters() checks that no
    // request reached them.
    QTest::newRow("list alone asks only the master")
        << QStringList{u"--list"_qs, u"given"_qs, u"--master"_qs, u"MASTER"_qs} << all << false;
    // --not-empty needs the player counts, so here the servers are asked although only addresses
    // are printed. The server without players is left out.
    QTest::newRow("list of the servers with players")
        << QStringList{u"--list"_qs, u"--not-empty"_qs, u"--master"_qs, u"MASTER"_qs}
        << QStringList{u"given"_qs, u"busy"_qs} << true;
    QTest::newRow("find a player, in any case")
        << QStringList{u"--find"_qs, u"rANGER"_qs, u"--master"_qs, u"MASTER"_qs}
        << QStringList{u"busy"_qs} << true;
    // Finding nobody is a result, not a failure: the array is empty and the run still exits 0.
    QTest::newRow("find a player no server has")
        << QStringList{u"--json"_qs, u"--find"_qs, u"Nobody"_qs, u"--master"_qs, u"MASTER"_qs}
        << QStringList{} << true;
    // Most players first: 3, 2 and 0. By name the next row expects Busy, Empty, My Srv, which
    // differs both from this order and from the listed one.
    QTest::newRow("sorted by players")
        << QStringList{u"--sort"_qs, u"players"_qs, u"--master"_qs, u"MASTER"_qs}
        << QStringList{u"busy"_qs, u"given"_qs, u"empty"_qs} << true;
    QTest::newRow("sorted by name")
        << QStringList{u"--json"_qs, u"--sort"_qs, u"name"_qs, u"--master"_qs, u"MASTER"_qs}
        << QStringList{u"busy"_qs, u"empty"_qs, u"given"_qs} << true;
}

// The local master's list in two datagrams, through the built program:
// every listed server asked once (none when only the list is wanted), the
// report in the order given or chosen, the master's outcome on one line.
void CliProgramTest::masters()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, report);
    QFETCH(bool, asked);
    MasterScene scene;
    mastertest::MasterProcess master(scene.masterOptions());
    QVERIFY2(master.port(), master.errors().constData());
    QStringList args;
    for (const QString& argument : arguments)
        args << scene.addressOf(argument, master.port());
    QueryProcess process(args);
    // Has to come before finish(): the program is waiting for these replies now, and finish()
    // blocks the thread that gives them.
    if (asked)
        scene.answerAll();
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    QStringList expected;
    for (const QString& name : report)
        expected << scene.addressOf(name, master.port());
    const bool list = arguments.contains(u"--list"_qs);
    QCOMPARE(reportAddresses(run.out, arguments.contains(u"--json"_qs)), expected);
    if (list)
        QCOMPARE(linesOf(run.out), expected);  // nothing but the addresses
    // The same numbers hold for all rows, as the message tells what the master sent, not what was
    // filtered, sorted or asked afterwards.
    QCOMPARE(
        QString::fromUtf8(run.err),
        u"brannix-query: master "_qs + local(master.port())
            + u": 3 servers listed in 2 datagrams, 2 asks, 1 malformed entry, 0 duplicates\n"_qs);
    QVERIFY(!scene.anyAsked());  // once each at most, and not at all for a bare list
}

// A master on a public address may not make the program ask this machine
// or a private network: its entries naming 127.0.0.1 and 10.1.2.3 are
// skipped and counted as malformed, and never asked; its public server is.
// In a network of its own, where 198.51.100.1 and .7 (documentation
// addresses) are on loopback and nothing has a route elsewhere, so that
// nothing could leave the machine even if the rule failed.
void CliProgramTest::publicMasterListsNoLocalServer()
{
    BRANNIX_IN_NETWORK_WITH(QStringList{u"198.51.100.1/24"_qs});
    // Byte by byte 0xC6 is 198, 0x33 is 51, 0x64 is 100 and 0x07 is 7. Port 0 below lets the
    // system choose a free one, which port() then gives.
    constexpr std::uint32_t kPublicServer = 0xC6336407;  // 198.51.100.7
    UdpPeer loopbackServer;
    UdpPeer publicServer(udppeer::socketAddress(kPublicServer, 0));
    QVERIFY(loopbackServer.isBound() && publicServer.isBound());
    const QString publicAddress = u"198.51.100.7:%1"_qs.arg(publicServer.port());
    // Three entries that differ in where they lead: this machine, a private network and a public
    // address. The master itself listens on a public address, which is what makes the first two
    // unacceptable.
    mastertest::MasterProcess master({u"--address"_qs, u"198.51.100.1"_qs, u"--static"_qs,
                                      local(loopbackServer.port()), u"--static"_qs,
                                      u"10.1.2.3:27500"_qs, u"--static"_qs, publicAddress});
    QVERIFY2(master.port() != 0, master.errors().constData());
    const QString masterAddress = u"198.51.100.1:%1"_qs.arg(master.port());
    QueryProcess process({u"--json"_qs, u"--timeout"_qs, u"500"_qs, u"--master"_qs, masterAddress});
    QVERIFY(publicServer.receive());
    publicServer.reply(kSampleReply);
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(reportAddresses(run.out, true), QStringList{publicAddress});
    QCOMPARE(
        QString::fromUtf8(run.err),
        u"brannix-query: master "_qs + masterAddress
            + u": 1 server listed in 1 datagram, 2 asks, 2 malformed entries, 0 duplicates\n"_qs);
    // The run has ended, so a request sent to the loopback server would be waiting by now;
    // receive(0) only has to look.
    QVERIFY(!loopbackServer.receive(0));
}

// A master that does not answer fails the run; the servers given are
// reported all the same.
void CliProgramTest::masterThatDoesNotAnswer()
{
    UdpPeer silentMaster, server;
    QueryProcess process({u"--timeout"_qs, u"200"_qs, u"--retries"_qs, u"1"_qs, u"--master"_qs,
                          local(silentMaster.port()), local(server.port())});
    QVERIFY(server.receive());
    server.reply(kSampleReply);
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(reportAddresses(run.out, false), QStringList{local(server.port())});
    // The master was tried 5 times although --retries 1 gives a server 2 attempts, so the option
    // does not set the master's number.
    QCOMPARE(QString::fromUtf8(run.err), u"brannix-query: master "_qs + local(silentMaster.port())
                                             + u": timeout after 5 attempts\n"_qs);
}

// Each address of a master's name is a master of its own, and one that
// names no server is refused before any packet. In a network namespace of
// its own, where loopback is down.
void CliProgramTest::masterNameWithSeveralAddresses()
{
    QTemporaryFile hosts;
    // One name with two addresses. The machine's own entries are left out here, as no other name
    // is looked up.
    writeList(hosts, "127.0.0.1 masters.brannix.test\n224.0.0.1 masters.brannix.test\n");
    const std::optional<Run> run =
        runIsolated({u"--list"_qs, u"--master"_qs, u"masters.brannix.test"_qs}, hosts.fileName());
    if (!run)
        QSKIP(privatenetwork::kUnavailable);
    QCOMPARE(run->exitCode, 1);
    QCOMPARE(run->out, QByteArray());
    const QStringList lines = QString::fromUtf8(run->err).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The refused address is reported first although it stands second in the hosts file. Port
    // 27000 is filled in because the name was given without one.
    QCOMPARE(lines[0], u"brannix-query: master masters.brannix.test (224.0.0.1:27000): error: "
                       u"not a server address"_qs);
    QVERIFY2(lines[1].startsWith(u"brannix-query: master masters.brannix.test (127.0.0.1:27000): "
                                 u"error: "_qs),
             qPrintable(lines[1]));
}

// One address more than a run may ask: the first 65,536 are kept, and the
// run says so. A bare --list asks nobody, so no packet is sent.
void CliProgramTest::capOfTheRun()
{
    QByteArray list;
    // Ports 1 to 65535 on one address give 65,535 different servers, one short of the limit.
    for (int port = 1; port <= 65535; ++port)
        list += "127.0.0.1:" + QByteArray::number(port) + '\n';
    // The first of these fills the last place, the second is the one too many, and the third
    // repeats an address from the loop.
    list += "127.0.0.2:1\n127.0.0.2:2\n127.0.0.1:7\n";
    QTemporaryFile file;
    const Run run = runQuery({u"--list"_qs, u"-f"_qs, writeList(file, list)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(
        run.err,
        QByteArray("brannix-query: more than 65,536 servers: only the first 65,536 are asked\n"));
    const QList<QByteArray> lines = run.out.split('\n');
    // Port p stands at index p - 1, so index 65534 holds port 65535 and index 65535 the first
    // address of 127.0.0.2. Its second address, the one too many, is not printed.
    QCOMPARE(lines.size(), 65536 + 1);  // and the empty piece after the last newline
    QCOMPARE(lines[65534], QByteArray("127.0.0.1:65535"));
    QCOMPARE(lines[65535], QByteArray("127.0.0.2:1"));
}

QTEST_GUILESS_MAIN(CliProgramTest)
#include "tst_cli_program.moc"
