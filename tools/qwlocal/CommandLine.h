#pragma once

#include "qwlocal/LocalServer.h"

#include <string>
#include <vector>

namespace qwlocal {

struct CommandLine {
    ServerOptions server;
    bool watchStdin = true;  // stop at end of standard input
    bool help = false;
};

inline constexpr const char* kUsage =
    "usage: brannix-qwlocal [--port P] [--hostname NAME] [--players N | --player NAME...]\n"
    "                       [--long-names] [--maxclients N] [--timelimit T] [--no-stdin]\n"
    "Runs a local QuakeWorld server (mvdsv + ktx) with joined players on UDP port P\n"
    "(default 27500; 0 picks a free one from 27600 to 32599), prints \"ready <port>\"\n"
    "once it answers, and runs until SIGINT, SIGTERM or the end of standard input\n"
    "(--no-stdin: signals only).\n";

// Throws QwLocalError for an unknown option or a bad value.
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace qwlocal
