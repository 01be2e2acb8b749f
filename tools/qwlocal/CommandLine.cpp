// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/CommandLine.h"

#include "query/StatusExchange.h"
#include "qwlocal/QwLocalError.h"

#include <charconv>

namespace qwlocal {
namespace {

int number(const std::string& option, const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw QwLocalError(option + " needs a number from " + std::to_string(low) + " to "
                           + std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

// Backslashes and quotes would break the connect request's user info.
std::string checkedName(const std::string& option, const std::string& name)
{
    if (name.empty() || name.find_first_of("\\\"\n") != std::string::npos)
        throw QwLocalError(option + " needs a name without backslash, quote or newline");
    return name;
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args)
    {
        result_.server.port = kDefaultPort;
    }

    CommandLine run()
    {
        while (next_ < args_.size())
            option(args_[next_++]);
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
            s.port = static_cast<uint16_t>(number(name, value(name), 0, 65535));
        else if (name == "--hostname")
            s.hostname = checkedName(name, value(name));
        else if (name == "--players")
            count_ = number(name, value(name), 0, 32);
        else if (name == "--player")
            named_.push_back(checkedName(name, value(name)));
        else if (name == "--maxclients")
            s.maxClients = number(name, value(name), 1, 32);
        else if (name == "--timelimit")
            s.timeLimit = number(name, value(name), 0, 999);
        else if (name == "--long-names")
            longNames_ = true;
        else if (name == "--no-stdin")
            result_.watchStdin = false;
        else if (name == "--help" || name == "-h")
            result_.help = true;
        else
            throw QwLocalError("unknown option " + name);
    }

    const std::string& value(const std::string& option)
    {
        if (next_ >= args_.size())
            throw QwLocalError(option + " needs a value");
        return args_[next_++];
    }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    CommandLine result_;
    std::vector<std::string> named_;
    int count_ = -1;
    bool longNames_ = false;
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) { return Parser(args).run(); }

std::string usage()
{
    return "usage: brannix-qwlocal [--port P] [--hostname NAME] [--players N | --player NAME...]\n"
           "                       [--long-names] [--maxclients N] [--timelimit T] [--no-stdin]\n"
           "Runs a local QuakeWorld server (mvdsv + ktx) with joined players on UDP port P\n"
           "(default "
           + std::to_string(kDefaultPort)
           + "; 0 picks a free one from 27600 to 32599), prints \"ready <port>\"\n"
             "once it answers, and runs until SIGINT, SIGTERM or the end of standard input\n"
             "(--no-stdin: signals only).\n";
}

}  // namespace qwlocal
