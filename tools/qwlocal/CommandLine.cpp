// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/CommandLine.h"

#include "cmdline/OptionValues.h"
#include "cmdline/ToolMain.h"
#include "query/StatusExchange.h"
#include "qwlocal/QwLocalError.h"

namespace qwlocal {
namespace {

int number(const std::string& option, const std::string& text, int low, int high)
{
    return cmdline::number<QwLocalError>(option, text, low, high);
}

// Backslashes and quotes would break the connect request's user info.
std::string checkedName(const std::string& option, const std::string& name)
{
    if (name.empty() || name.find_first_of("\\\"\n") != std::string::npos)
        throw QwLocalError(option + " needs a name without backslash, quote or newline");
    return name;
}

// One word of the server's command line that its console reads back as one.
std::string checkedWord(const std::string& option, const std::string& word)
{
    if (word.empty() || word.find_first_of(" ;\\\"\n") != std::string::npos)
        throw QwLocalError(option
                           + " needs a word without space, semicolon, backslash, quote or "
                             "newline");
    return word;
}

// A file name in the server's maps folder, and a word on its command line.
std::string checkedMap(const std::string& option, const std::string& map)
{
    const bool plain =
        !map.empty() && map.size() <= 32
        && map.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos;
    if (!plain)
        throw QwLocalError(option + " needs 1 to 32 lower-case letters, digits, - or _");
    return map;
}

// Handed to the server's setmaster command as it is.
std::string checkedMaster(const std::string& option, const std::string& master)
{
    cmdline::hostPort<QwLocalError>(option, master);
    return master;
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args)
    {
        result_.server.port = kDefaultPort;
    }

    CommandLine run()
    {
        while (!args_.done())
            option(args_.next());
        if (!named_.empty() && count_ >= 0)
            throw QwLocalError("--players and --player exclude each other");
        result_.server.players =
            named_.empty() ? defaultPlayers(std::max(count_, 0), longNames_) : playersNamed(named_);
        return result_;
    }

private:
    void option(const std::string& name)
    {
        auto& s = result_.server;
        if (name == "--port")
            s.port = static_cast<uint16_t>(number(name, args_.value(name), 0, 65535));
        else if (name == "--hostname")
            s.hostname = checkedName(name, args_.value(name));
        else if (name == "--map")
            s.map = checkedMap(name, args_.value(name));
        else if (name == "--players")
            count_ = number(name, args_.value(name), 0, 32);
        else if (name == "--player")
            named_.push_back(checkedName(name, args_.value(name)));
        else if (name == "--maxclients")
            s.maxClients = number(name, args_.value(name), 1, 32);
        else if (name == "--timelimit")
            s.timeLimit = number(name, args_.value(name), 0, 999);
        else if (name == "--master")
            s.master = checkedMaster(name, args_.value(name));
        else if (name == "--password")
            s.password = checkedWord(name, args_.value(name));
        else if (name == "--spectator-password")
            s.spectatorPassword = checkedWord(name, args_.value(name));
        else if (name == "--long-names")
            longNames_ = true;
        else
            cmdline::sharedOption<QwLocalError>(name, result_);
    }

    cmdline::Arguments<QwLocalError> args_;
    CommandLine result_;
    std::vector<std::string> named_;
    int count_ = -1;
    bool longNames_ = false;
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) { return Parser(args).run(); }

std::string usage()
{
    return "usage: brannix-qwlocal [--port P] [--hostname NAME] [--map NAME]\n"
           "                       [--players N | --player NAME...] [--long-names]\n"
           "                       [--maxclients N] [--timelimit T] [--no-stdin]\n"
           "                       [--master HOST:PORT] [--password WORD]\n"
           "                       [--spectator-password WORD]\n"
           "Runs a local QuakeWorld server (mvdsv + ktx) with joined players on UDP port P\n"
           "(default "
           + std::to_string(kDefaultPort)
           + "; 0 picks a free one from 27600 to 32599), prints \"ready <port>\"\n"
             "once it answers, and runs until SIGINT, SIGTERM or the end of standard input\n"
             "(--no-stdin: signals only). --master: the server announces itself to that\n"
             "master server (its setmaster command). --map: the map's name (default start;\n"
             "the same minimal map under that name). --password, --spectator-password: the\n"
             "server's passwords for players and spectators (its players join with the first).\n";
}

}  // namespace qwlocal
