// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// brannix-qwclient: a stand-in QuakeWorld client for the tests of Join.
#include "cmdline/StopSignals.h"
#include "cmdline/ToolMain.h"
#include "qwclient/ClientSettings.h"
#include "qwclient/CommandLine.h"
#include "qwclient/ConsoleCommands.h"
#include "qwclient/LoopbackServer.h"
#include "qwclient/Record.h"
#include "qwconnect/ClientConnection.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using qwclient::ClientError;

constexpr auto kKeepAliveInterval = 2s;
// The qport a client picks to tell its packets apart behind a NAT.
constexpr int kQportBase = 20000;
constexpr int kQportRange = 30000;

void printStart(int lines)
{
    std::cout << "brannix-qwclient: stand-in QuakeWorld client\n";
    for (int line = 1; line <= lines; ++line)
        std::cout << "console line " << line << "\n";
    std::cout.flush();
}

std::unique_ptr<qwconnect::ClientConnection> join(const std::string& hostPort,
                                                  const qwclient::ClientSettings& settings)
{
    // The peer has to be connected before it is moved on, since the ClientConnection constructor
    // sends its first request at once.
    udppeer::UdpPeer peer;
    if (!peer.isBound() || !peer.connectTo(qwclient::loopbackServer(hostPort)))
        throw ClientError("connect " + hostPort + ": no socket");
    // The remainder keeps the qport within 20000 to 49999, which fits the two bytes it gets in a
    // packet: process 70001 gets 20000 + 10001 = 30001.
    const int qport = kQportBase + static_cast<int>(::getpid()) % kQportRange;
    try {
        return std::make_unique<qwconnect::ClientConnection>(
            std::move(peer), qwclient::userInfoText(settings), qport);
    } catch (const qwconnect::JoinError& e) {
        // run() records the outcome of a ClientError only, so a failed handshake has to become
        // one.
        throw ClientError(e.what());
    }
}

// Waits for a stop signal, keeping the connection (if any) alive, until
// the deadline. Throws when the server's port closes.
void stayUntilStopped(qwconnect::ClientConnection* connection, Clock::time_point deadline)
{
    for (;;) {
        // No wait is longer than the keep-alive interval: with 5 seconds left the waits are about
        // 2, 2 and 1. The shorter time is chosen before the conversion to milliseconds, and less
        // than one millisecond left counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min<Clock::duration>(deadline - Clock::now(), kKeepAliveInterval));
        if (left <= 0ms || cmdline::waitForStop(false, static_cast<int>(left.count())))
            return;
        if (connection && !connection->keepAlive())
            throw ClientError("lost the server");
    }
}

Clock::time_point deadlineOf(const qwclient::CommandLine& line)
{
    // The largest time point stands for no deadline; the wait is then cut to the keep-alive
    // interval each time.
    return line.quitAfterSeconds ? Clock::now() + std::chrono::seconds(*line.quitAfterSeconds)
                                 : Clock::time_point::max();
}

int run(const qwclient::CommandLine& line)
{
    if (!cmdline::installStopSignals())
        throw ClientError("cannot create a pipe");
    printStart(line.printLines);
    const auto commands = qwclient::consoleCommands(line.arguments);
    const qwclient::ClientSettings settings = qwclient::applyCommands(commands);
    qwclient::Record record(line.arguments, commands, settings);
    // A requested failure ends here, before any join, even if the commands name a server; the
    // record still lists that server, with the failure as its outcome.
    if (line.failStatus) {
        record.setOutcome("failed: " + line.failMessage);
        record.write();
        std::cerr << line.failMessage << "\n\n";
        return *line.failStatus;
    }
    // This first record has no outcome line, which tells a reader that the join is not settled
    // yet.
    record.write();
    std::unique_ptr<qwconnect::ClientConnection> connection;
    try {
        if (settings.connect)
            connection = join(*settings.connect, settings);
        record.setOutcome(connection ? "joined" : "no server");
        record.write();
        stayUntilStopped(connection.get(), deadlineOf(line));
    } catch (const ClientError& e) {
        // Replaces an earlier "joined", so a client that joined and then lost its server ends with
        // "lost the server" as its outcome.
        record.setOutcome(e.what());
        record.write();
        throw;
    }
    // Reached only after a stop signal or the deadline; a lost connection has thrown above and
    // sends no farewell.
    if (connection)
        connection->leave();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return cmdline::toolMain<ClientError>("brannix-qwclient", argc, argv,
                                          qwclient::parseCommandLine, qwclient::usage(), run);
}
