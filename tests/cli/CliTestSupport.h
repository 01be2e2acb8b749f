// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// Helpers shared by the tests of brannix-query.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>

#include <string>
#include <vector>

namespace clitest {

inline const QByteArray kHeader("\xFF\xFF\xFF\xFF"
                                "n");
inline const QByteArray kSampleReply =
    kHeader
    + "\\hostname\\My Srv\\maxclients\\16\\map\\e1m1\\timelimit\\20\\fraglimit\\30\n"
      "3 12 45 50 \"Player\" \"base\" 4 13\n7 0 2 999 \"Big Guy\" \"\" 13 4\n";

inline sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

inline QString local(quint16 port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

// The two datagrams a real mvdsv server sent for 32 players.
inline std::vector<QByteArray> splitReply32()
{
    std::vector<QByteArray> datagrams;
    for (const char* name : {"mvdsv-32-players-1.bin", "mvdsv-32-players-2.bin"}) {
        QFile file(QStringLiteral(BRANNIX_QUERY_TEST_DATA "/") + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly))
            datagrams.push_back(file.readAll());
    }
    return datagrams;
}

// The name the server gave its player `id`: 31 characters, filled with x.
inline QString player32Name(int id)
{
    return QStringLiteral("Player %1 with a long name ").arg(id).leftJustified(31, u'x');
}

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool finished = false;
};

// Starts brannix-query; finish() waits for it. A descriptor limit, when
// given, holds for the program as `ulimit -n` would.
class QueryProcess {
public:
    explicit QueryProcess(const QStringList& arguments, const QByteArray& input = {},
                          rlim_t maxDescriptors = 0)
    {
        if (maxDescriptors > 0)
            process_.setChildProcessModifier([maxDescriptors] {
                const rlimit limit{maxDescriptors, maxDescriptors};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        process_.start(QStringLiteral(BRANNIX_QUERY_EXE), arguments);
        process_.waitForStarted();
        if (!input.isEmpty()) {
            process_.write(input);
            process_.waitForBytesWritten();
        }
        process_.closeWriteChannel();
    }
    Run finish(int timeoutMs = 60000)
    {
        Run run;
        run.finished = process_.waitForFinished(timeoutMs);
        run.exitCode = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        run.out = process_.readAllStandardOutput();
        run.err = process_.readAllStandardError();
        return run;
    }

private:
    QProcess process_;
};

inline Run runQuery(const QStringList& arguments, const QByteArray& input = {})
{
    return QueryProcess(arguments, input).finish();
}

inline QJsonArray jsonOf(const QByteArray& out) { return QJsonDocument::fromJson(out).array(); }

}  // namespace clitest
