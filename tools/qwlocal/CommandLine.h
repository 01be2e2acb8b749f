#pragma once

#include "LocalServer.h"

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
    "Runs a local QuakeWorld server (mvdsv + ktx) on UDP port P (default 27500; 0: any\n"
    "free port from 27600 to 32599) with"
    " joined players, prints \"ready <port>\" once it answers, and\n"
    "runs until SIGINT, SIGTERM or the end of standard input (--no-stdin: signals only).\n";

// Throws QwLocalError for an unknown option or a bad value.
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace qwlocal
