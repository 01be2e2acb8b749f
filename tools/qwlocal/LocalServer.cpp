// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/LocalServer.h"

#include "query/StatusExchange.h"
#include "qwlocal/QwLocalError.h"
#include "udppeer/UdpPeer.h"

#include <fstream>
#include <iterator>
#include <string_view>

namespace qwlocal {
namespace {

using namespace std::chrono_literals;

// Starts a QuakeWorld server in a temporary folder, waits until it answers, joins made-up players
// and keeps them listed from a background thread. The constructor works in a fixed order: port,
// folder, process, first answer, players, thread. The destructor ends the thread first and removes
// the folder last. While the thread runs, it shares the player list and the stop flag with the
// callers, under one mutex.
constexpr auto kStartTimeout = 10s;
constexpr auto kProbeWait = 200ms;
// Each further player gets the next number (27002, 27003 and so on), so no two share a qport.
constexpr int kFirstQport = 27001;
constexpr std::size_t kMaxNameLength = 31;

const char* const kShortNames[] = {"Ranger", "Big Guy", "Sarge Lee", "Old Tom"};

// Fills the name to exactly 31 characters: "Player 1 with a long name " has 26 and gets five x,
// while "Player 10" leaves room for four. The number stands near the front, so the names stay
// distinct.
std::string longName(int index)
{
    std::string name = "Player " + std::to_string(index + 1) + " with a long name ";
    while (name.size() < kMaxNameLength)
        name += "x";
    return name.substr(0, kMaxNameLength);
}

std::string shortName(int index)
{
    constexpr int known = std::size(kShortNames);
    // The list covers indexes 0 to 3; index 4 becomes "Player 5", as the numbers shown count from
    // one.
    return index < known ? kShortNames[index] : "Player " + std::to_string(index + 1);
}

// Skips empty lines, so blank ones at the end do not hide the last message. A file that cannot be
// opened gives an empty text.
std::string lastLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

bool answersStatus(uint16_t port)
{
    const auto replies =
        asQwLocalError([port] { return udppeer::queryStatus(port, kProbeWait, kProbeWait); });
    // No reply within the wait only means "not yet" to the caller, which asks again.
    return !replies.empty() && replies.front().starts_with(kReplyHeader);
}

}  // namespace

std::vector<PlayerSetup> playersNamed(const std::vector<std::string>& names)
{
    std::vector<PlayerSetup> players;
    // The remainders keep both colours within 0 to 13 and vary them: the first players get 0 and
    // 4, 1 and 9, 2 and 0, 3 and 5. The passwords stay empty here; joinPlayers() fills them in.
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        players.push_back({names[i], "base", i % 14, (i * 5 + 4) % 14, {}, {}, false, {}});
    return players;
}

std::vector<PlayerSetup> defaultPlayers(int count, bool longNames)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(longNames ? longName(i) : shortName(i));
    return playersNamed(names);
}

LocalServer::LocalServer(ServerOptions options) : options_(std::move(options))
{
    const ServerBinaries binaries = locateServerBinaries();
    // The picked port replaces the zero in the options, so the command line, the status probe, the
    // players and the messages all use the same number.
    if (options_.port == 0)
        options_.port = asQwLocalError(udppeer::pickFreeUdpPort);
    // Gives a clear message before anything is started. The port can still be taken between this
    // check and the server's start; serverFailure() recognises that case.
    if (!asQwLocalError([this] { return udppeer::udpPortFree(options_.port); }))
        throw QwLocalError("UDP port " + std::to_string(options_.port) + " is already in use");
    // The folder comes before the process, whose command line and log file both depend on it.
    base_ = std::make_unique<TempBase>(binaries.mod, options_.map);
    server_ = std::make_unique<ChildProcess>(commandLine(binaries), base_->logFile());
    waitUntilAnswering();
    joinPlayers();
    // Started last, because the steps above fill the player list without the lock. If one of them
    // throws, there is no thread to end, and the members already built clean up after themselves,
    // which stops the server.
    keepAlive_ = std::thread([this] { keepAliveLoop(); });
}

LocalServer::~LocalServer()
{
    // The thread walks the player list, so it has to end before the list is cleared. The server
    // goes before the folder it runs in.
    stopKeepAlive();
    players_.clear();
    server_.reset();
    base_.reset();
}

void LocalServer::stopKeepAlive()
{
    {
        // Without the lock the flag could change just after the thread has tested it and before it
        // waits; the wake-up would be missed and the stop delayed by up to a whole interval. The
        // lock is released before the join, since the thread needs it to wake and finish.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (keepAlive_.joinable())
        keepAlive_.join();
}

void LocalServer::removePlayer(std::size_t index)
{
    // Keeps the thread from walking the list while it changes. A bad index throws from at() before
    // anything is sent; after a removal the later players move down by one.
    std::lock_guard lock(mutex_);
    players_.at(index)->leave();
    players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<std::string> LocalServer::commandLine(const ServerBinaries& binaries) const
{
    std::vector<std::string> args{binaries.server.string(),
                                  "-basedir",
                                  base_->root().string(),
                                  "-game",
                                  "ktx",
                                  "-progtype",
                                  "1",
                                  "-port",
                                  std::to_string(options_.port),
                                  "+hostname",
                                  options_.hostname,
                                  "+map",
                                  options_.map};
    // Tests whether a value is given, not whether it is zero, so a time limit of 0 is passed on
    // too.
    if (options_.maxClients)
        args.insert(args.end(), {"+maxclients", std::to_string(*options_.maxClients)});
    if (options_.timeLimit)
        args.insert(args.end(), {"+timelimit", std::to_string(*options_.timeLimit)});
    if (options_.master)
        args.insert(args.end(), {"+setmaster", *options_.master});
    if (!options_.password.empty())
        args.insert(args.end(), {"+password", options_.password});
    if (!options_.spectatorPassword.empty())
        args.insert(args.end(), {"+spectator_password", options_.spectatorPassword});
    // The entries are taken in pairs, a command and its value: "fraglimit", "20" becomes
    // +fraglimit 20. A last entry without a partner is not used.
    for (std::size_t i = 0; i + 1 < options_.extraCommands.size(); i += 2)
        args.insert(args.end(), {"+" + options_.extraCommands[i], options_.extraCommands[i + 1]});
    return args;
}

void LocalServer::waitUntilAnswering()
{
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // A process that has ended is looked for before the deadline is, so a crash is reported with
    // the server's last log line and not as a timeout.
    while (!answersStatus(options_.port)) {
        checkCancelled();
        if (server_->exitCode())
            throw QwLocalError(serverFailure());
        if (std::chrono::steady_clock::now() > deadline)
            throw QwLocalError("mvdsv did not answer on UDP port " + std::to_string(options_.port));
    }
}

std::string LocalServer::serverFailure()
{
    const std::string last = lastLine(base_->logFile());
    if (last.find("Address already in use") != std::string::npos)
        return "UDP port " + std::to_string(options_.port) + " is already in use";
    return "mvdsv stopped while starting" + (last.empty() ? std::string() : ": " + last);
}

void LocalServer::joinPlayers()
{
    int qport = kFirstQport;
    // A copy for each player, so the server's passwords are filled in without changing the stored
    // options.
    for (PlayerSetup player : options_.players) {
        checkCancelled();
        player.password = options_.password;
        player.spectatorPassword = options_.spectatorPassword;
        try {
            players_.push_back(std::make_unique<FakePlayer>(options_.port, player, qport++));
        } catch (const QwLocalError&) {
            // When the server has died, the failed handshake is only a consequence; its log tells
            // the cause. Otherwise the player's own error goes on unchanged.
            if (server_->exitCode())
                throw QwLocalError(serverFailure());
            throw;
        }
    }
}

void LocalServer::keepAliveLoop()
{
    std::unique_lock lock(mutex_);
    // The wait gives false when the interval has passed, which leads to a round of packets, and
    // true once stopping is set, which ends the loop. The mutex is free during the wait and held
    // during the round, so removePlayer() cannot change the list in the middle of it.
    while (!wake_.wait_for(lock, options_.keepAliveInterval, [this] { return stopping_; }))
        for (auto& player : players_)
            player->keepAlive();
}

void LocalServer::checkCancelled() const
{
    // The flag is optional. It is looked at between steps, so a status probe or a handshake
    // already under way finishes first.
    if (options_.cancel && options_.cancel->load())
        throw QwLocalError("interrupted while starting");
}

}  // namespace qwlocal
