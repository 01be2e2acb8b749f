// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/CommandLine.h"

#include "cmdline/OptionTable.h"
#include "query/StatusExchange.h"
#include "qwlocal/QwLocalError.h"

namespace qwlocal {
namespace {

// Backslashes and quotes would break the connect request's user info.
std::string checkedName(const std::string& option, const std::string& name)
{
    // A name like a\b would be read as the value a followed by a key b. Spaces are allowed, so
    // "Big Guy" passes.
    if (name.empty() || name.find_first_of("\\\"\n") != std::string::npos)
        throw QwLocalError(option + " needs a name without backslash, quote or newline");
    return name;
}

// One word of the server's command line that its console reads back as one.
std::string checkedWord(const std::string& option, const std::string& word)
{
    // A space would end the word and a semicolon the command: a;b would be read as a, then as a
    // command b. The backslash is refused as well because the player password checked here also
    // goes into the user info.
    if (word.empty() || word.find_first_of(" ;\\\"\n") != std::string::npos)
        throw QwLocalError(option
                           + " needs a word without space, semicolon, backslash, quote or "
                             "newline");
    return word;
}

// A file name in the server's maps folder, and a word on its command line.
std::string checkedMap(const std::string& option, const std::string& map)
{
    // Neither a dot nor a slash is in the list, so the name cannot lead out of its folder: "../x"
    // is refused, and so is "Start" for its capital letter.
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
    // Called for its check alone, which throws on a bad text; the parsed result is dropped and the
    // text is passed on unchanged.
    cmdline::hostPort<QwLocalError>(option, master);
    return master;
}

// The command line as it is read, with what only the whole of it decides.
class Parser {
public:
    // Set before an option is read, so --port replaces it. Zero is a value of its own (pick a free
    // port) and cannot stand for "not given".
    Parser() { result_.server.port = kDefaultPort; }

    // The options write straight into the members through the table's references and callbacks.
    // The player list is settled only after all of them are read, so the order of --players,
    // --player and --long-names does not matter.
    CommandLine run(const std::vector<std::string>& args)
    {
        cmdline::parseOptions<QwLocalError>(table(), args);
        // The count starts at -1, so even --players 0 is seen as given and clashes with --player.
        if (!named_.empty() && count_ >= 0)
            throw QwLocalError("--players and --player exclude each other");
        // With neither option the -1 is raised to 0 and nobody joins. --players 3 gives three
        // made-up players, with long or short names; names given by --player are taken as they
        // are.
        result_.server.players =
            named_.empty() ? defaultPlayers(std::max(count_, 0), longNames_) : playersNamed(named_);
        return result_;
    }

    // The options refer to members of this parser, so the table must not be used to parse after
    // the parser is gone.
    std::vector<cmdline::Option> table()
    {
        auto& s = result_.server;
        // Appends where the other options overwrite: two --player options give two players, in the
        // order of the command line.
        cmdline::Option player = checked(
            "--player", "NAME", [this](const std::string& name) { named_.push_back(name); },
            checkedName);
        player.repeats = player.orPrevious = true;
        return cmdline::joined(
            {
                cmdline::numberOption<QwLocalError>("--port", "P", s.port, 0, 65535),
                checked("--hostname", "NAME", into(s.hostname), checkedName),
                checked("--map", "NAME", into(s.map), checkedMap),
                cmdline::numberOption<QwLocalError>("--players", "N", count_, 0, 32),
                std::move(player),
                cmdline::switchOption({"--long-names"}, longNames_),
                cmdline::numberOption<QwLocalError>("--maxclients", "N", s.maxClients, 1, 32),
                cmdline::numberOption<QwLocalError>("--timelimit", "T", s.timeLimit, 0, 999),
                checked(
                    "--master", "HOST:PORT", [&s](const std::string& m) { s.master = m; },
                    checkedMaster),
                checked("--password", "WORD", into(s.password), checkedWord),
                checked("--spectator-password", "WORD", into(s.spectatorPassword), checkedWord),
            },
            cmdline::sharedOptions(result_));
    }

private:
    using Keep = std::function<void(const std::string&)>;
    using Check = std::string (*)(const std::string& option, const std::string& text);

    // Keeps a reference, not a copy, so the target has to outlive the option. It fits plain
    // strings only; --master brings its own callback.
    static Keep into(std::string& target)
    {
        return [&target](const std::string& text) { target = text; };
    }

    // Joins a check and a store into one option. The check gets the option's name for its message,
    // so one check can serve several options, as checkedName does for --player and --hostname.
    static cmdline::Option checked(std::string name, std::string value, Keep keep, Check check)
    {
        return cmdline::valueOption(
            std::move(name), std::move(value),
            [keep = std::move(keep), check](const std::string& option, const std::string& text) {
                // The check runs first and throws on a bad value, so a refused text never reaches
                // its target.
                keep(check(option, text));
            });
    }

    CommandLine result_;
    std::vector<std::string> named_;
    // Lies outside the 0 to 32 that --players accepts, and so marks the option as not given.
    int count_ = -1;
    bool longNames_ = false;
};

}  // namespace

// A fresh parser for each call, so nothing carries over from an earlier command line.
CommandLine parseCommandLine(const std::vector<std::string>& args) { return Parser().run(args); }

std::string usage()
{
    // The synopsis is made from the same table that parses, so a new option shows up there by
    // itself; the prose below has to be kept in step by hand. The temporary parser lives until the
    // whole expression is done, which covers the use of its table.
    return cmdline::synopsis("brannix-qwlocal", Parser().table())
           + "Runs a local QuakeWorld server (mvdsv + ktx) with joined players on UDP port P\n"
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
