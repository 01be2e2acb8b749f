// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// One running program per session: where the session's socket lives, a
// link handed over to the running program (from this process and from a
// later start of the program itself), and what the running one refuses.
#include "program/LinkChannel.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Hands the link over on a thread of its own, so that this thread's loop
// serves the server meanwhile.
class Handover {
public:
    // The lambda copies the path, link and bound, so the caller's temporaries may go while the
    // thread still runs.
    Handover(const QString& path, const QString& link, std::chrono::milliseconds bound = 2s)
        : thread_([=, this] {
              // The result is stored before done_ is set, so once finished() is true, taken() is
              // final. Before that, a false taken() says nothing.
              taken_ = LinkChannel::handOver(path, link, bound);
              done_ = true;
          })
    {
    }
    // Joining blocks this thread's event loop, so a test that needs the server to answer must spin
    // the loop before the object goes out of scope. Declared after the server, it is also joined
    // before the server is destroyed.
    ~Handover() { thread_.join(); }
    bool finished() const { return done_; }
    bool taken() const { return taken_; }

private:
    std::atomic<bool> done_ = false;
    std::atomic<bool> taken_ = false;
    // Declared last, because the thread starts while the members are being initialized and writes
    // to both flags above.
    std::thread thread_;
};

// The permission bits alone, without the file type, or -1 when there is nothing by that name. A
// link is not followed, so its own mode would be seen.
int folderMode(const QString& folder)
{
    struct stat status {};
    return lstat(QFile::encodeName(folder).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                      : -1;
}

// A socket file that no program listens at, as a crashed one leaves it;
// false when it could not be made.
bool leaveStaleSocket(const QString& path)
{
    sockaddr_un address{};
    const QByteArray name = QFile::encodeName(path);
    // Equality is refused too, which leaves room for the terminating zero that the zeroed address
    // supplies after the copied name.
    if (std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    // Binding creates the socket file. Since listen() is never called and close() does not remove
    // the file, what stays behind refuses connections.
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

}  // namespace

class LinkChannelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void socketInSessionFolder();
    void socketInTmpWithoutSessionFolder();
    void noSocketInSharedFolder();
    void handsLinkOver_data();
    void handsLinkOver();
    void laterStartHandsOverAndEnds();
    void silentProgramIsNotWaitedForLong();
    void noOneListening();
    void staleSocketIsReplaced();
    void runningProgramKeepsItsSocket();
    void overlongLineIsDropped();

private:
    // One folder serves all the test functions, so whatever a function changes in it must be put
    // back there or by init().
    QTemporaryDir runtime_;
    QString path_;
};

// Qt Test runs this before each test function and each data row. The variable is set anew each
// time because one function changes it, and it must be set before the path is asked for. Removing
// the socket file lets each test start with nothing at the path.
void LinkChannelTest::init()
{
    QVERIFY(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    const auto path = LinkChannel::socketPath();
    QVERIFY(path);
    path_ = *path;
    QLocalServer::removeServer(path_);
}

void LinkChannelTest::socketInSessionFolder()
{
    QCOMPARE(path_, runtime_.path() + u"/brannix/links"_qs);
    QCOMPARE(folderMode(runtime_.path() + u"/brannix"_qs), 0700);
}

void LinkChannelTest::socketInTmpWithoutSessionFolder()
{
    // The null array stands for an unset variable. A relative path must be treated the same way,
    // so both rounds expect the folder in /tmp that carries the user's id.
    for (const QByteArray& runtime : {QByteArray(), QByteArray("relative/run")}) {
        if (runtime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        const QString folder = u"/tmp/brannix-%1"_qs.arg(getuid());
        QCOMPARE(LinkChannel::socketPath(), std::optional(folder + u"/links"_qs));
        QCOMPARE(folderMode(folder), 0700);
    }
}

void LinkChannelTest::noSocketInSharedFolder()
{
    const QString folder = runtime_.path() + u"/brannix"_qs;
    QVERIFY(QDir().mkpath(folder));
    // Set by chmod because the mode given at creation depends on the umask, and the folder may
    // already exist. With 0755 other users can read and enter it, which is enough for the path to
    // be refused.
    QVERIFY(chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QCOMPARE(LinkChannel::socketPath(), std::nullopt);
    // The folder outlives this function; left at 0755, it would make the next init() fail for want
    // of a path.
    QVERIFY(chmod(QFile::encodeName(folder).constData(), 0700) == 0);
}

void LinkChannelTest::handsLinkOver_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("server") << u"qw://127.0.0.1:27500"_qs;
    // Handed over whole: the running program reads and refuses it.
    QTest::newRow("line break inside") << u"qw://a\n+quit"_qs;
    // Cyrillic letters would be lost in a Latin-1 conversion, so this row shows that the text
    // survives the transfer.
    QTest::newRow("not latin") << u"qw://сервер:27500"_qs;
    // An empty link must still arrive as one signal, with an empty string.
    QTest::newRow("empty") << QString();
}

void LinkChannelTest::handsLinkOver()
{
    QFETCH(QString, link);
    LinkServer server;
    QVERIFY(server.listen(path_));
    QSignalSpy received(&server, &LinkServer::linkReceived);
    {
        const Handover handover(path_, link);
        // Waiting here runs the event loop in which the server accepts the connection and answers;
        // a blocking wait would starve it.
        QTRY_VERIFY(handover.finished());
        QVERIFY(handover.taken());
    }
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), link);
}

void LinkChannelTest::laterStartHandsOverAndEnds()
{
    LinkServer server;
    QVERIFY(server.listen(path_));
    QSignalSpy received(&server, &LinkServer::linkReceived);
    QProcess later;
    later.setProcessChannelMode(QProcess::ForwardedChannels);
    // The child inherits XDG_RUNTIME_DIR as init() set it, and so looks for the running program in
    // this test's folder.
    later.start(QStringLiteral(BRANNIX_EXE), {u"qw://127.0.0.1:27501"_qs});
    QVERIFY(later.waitForStarted());
    // Polls the state instead of calling waitForFinished(), which would keep this thread from
    // serving the link the child is handing over.
    QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 20000);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    // Compared without further waiting: the link must have been received by the time the later
    // program has ended.
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), u"qw://127.0.0.1:27501"_qs);
}

void LinkChannelTest::silentProgramIsNotWaitedForLong()
{
    // A program that accepts and never answers, as a hung one does.
    QLocalServer silent;
    QVERIFY(silent.listen(path_));
    QElapsedTimer clock;
    clock.start();
    // The bound is 500 ms, while the check below allows 5000 ms so that a slow machine does not
    // fail it. The 10000 ms wait is longer still, so a late return is reported with its time.
    const Handover handover(path_, u"qw://h"_qs, 500ms);
    QTRY_VERIFY_WITH_TIMEOUT(handover.finished(), 10000);
    QVERIFY(!handover.taken());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void LinkChannelTest::noOneListening()
{
    // First nothing exists at the path, then a socket file without a listener; both must count as
    // not handed over. No server needs the event loop here, so the call can be made directly on
    // this thread.
    QVERIFY(!LinkChannel::handOver(path_, u"qw://h"_qs));
    QVERIFY(leaveStaleSocket(path_));
    QVERIFY(!LinkChannel::handOver(path_, u"qw://h"_qs));
}

void LinkChannelTest::staleSocketIsReplaced()
{
    QVERIFY(leaveStaleSocket(path_));
    LinkServer server;
    // Binding to an existing socket file fails, so listening succeeds only if the stale one is
    // cleared first.
    QVERIFY(server.listen(path_));
    QSignalSpy received(&server, &LinkServer::linkReceived);
    const Handover handover(path_, u"qw://h"_qs);
    QTRY_COMPARE(received.size(), 1);
}

void LinkChannelTest::runningProgramKeepsItsSocket()
{
    LinkServer running;
    QVERIFY(running.listen(path_));
    QSignalSpy received(&running, &LinkServer::linkReceived);
    LinkServer later;
    // The second server must fail without touching the file. The link sent afterwards proves it:
    // had the socket been removed or replaced, it would not reach the first server.
    QVERIFY(!later.listen(path_));
    const Handover handover(path_, u"qw://h"_qs);
    QTRY_COMPARE(received.size(), 1);
}

void LinkChannelTest::overlongLineIsDropped()
{
    LinkServer server;
    QVERIFY(server.listen(path_));
    QSignalSpy received(&server, &LinkServer::linkReceived);
    // Sent raw, without an end of line: the server closes the connection.
    QLocalSocket raw;
    raw.connectToServer(path_);
    QVERIFY(raw.waitForConnected(2000));
    // With 100 bytes over the limit and no line end, the server has to act on the length alone.
    raw.write(QByteArray(LinkChannel::kMaxLinkBytes + 100, 'A'));
    QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState);
    // Handed over: too long in base64, not taken.
    {
        // The link is already 5 bytes over the limit, and base64 makes four characters of every
        // three bytes.
        const Handover handover(path_, u"qw://"_qs + QString(LinkChannel::kMaxLinkBytes, u'a'));
        QTRY_VERIFY(handover.finished());
        QVERIFY(!handover.taken());
    }
    // Neither attempt may produce a signal, not even with a shortened link.
    QCOMPARE(received.size(), 0);
}

// Runs without a display, yet with the event loop that the local sockets and the waits need.
QTEST_GUILESS_MAIN(LinkChannelTest)
#include "tst_link_channel.moc"
