// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// The local master tool run by a test: started with its options on a free
// port, asked for its list from a socket of its own.
#include "engine/MasterReply.h"
#include "udppeer/UdpPeer.h"

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <string>
#include <vector>

namespace mastertest {

// What one request for the list brought: every entry in order, and how many
// each datagram held.
struct ListAnswer {
    std::vector<engine::MasterEntry> entries;
    std::vector<std::size_t> perDatagram;
    bool allWereLists = true;
};

// Asks the master on 127.0.0.1:<port> and reads datagrams until none came
// for the quiet time.
inline ListAnswer askList(std::uint16_t port,
                          std::chrono::milliseconds quiet = std::chrono::milliseconds(300))
{
    udppeer::UdpPeer client = udppeer::UdpPeer::connectedTo(port);
    client.sendRetrying(engine::kMasterRequest);
    ListAnswer answer;
    auto wait = std::chrono::milliseconds(5000);
    while (const auto datagram = client.receive(wait)) {
        wait = quiet;
        const auto reply = engine::readMasterReply(*datagram);
        answer.allWereLists = answer.allWereLists && reply && reply->malformed == 0;
        if (!reply)
            continue;
        answer.perDatagram.push_back(reply->entries.size());
        answer.entries.insert(answer.entries.end(), reply->entries.begin(), reply->entries.end());
    }
    return answer;
}

inline engine::MasterEntry loopbackEntry(std::uint16_t port) { return {0x7F000001, port}; }

// The tool started with the given options and --port 0 unless they name
// one; port() is the one of its "ready" line, 0 when it did not start.
class MasterProcess {
public:
    explicit MasterProcess(QStringList args)
    {
        if (!args.contains(u"--port"_qs))
            args << u"--port"_qs << u"0"_qs;
        process_.start(QStringLiteral(QWMASTER_EXE), args);
        if (!process_.waitForReadyRead(10000))
            return;
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("ready "))
            port_ = static_cast<std::uint16_t>(line.mid(6).toUInt());
    }
    ~MasterProcess()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished();
    }
    MasterProcess(const MasterProcess&) = delete;
    MasterProcess& operator=(const MasterProcess&) = delete;

    std::uint16_t port() const { return port_; }
    QProcess& process() { return process_; }
    QByteArray errors() { return process_.readAllStandardError(); }

private:
    QProcess process_;
    std::uint16_t port_ = 0;
};

}  // namespace mastertest
