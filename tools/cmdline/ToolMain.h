// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// The main function the tools share. Error is the tool's own exception
// type, built from one line of text.

#include <iostream>
#include <string>
#include <vector>

namespace cmdline {

// Reads the command line (a bad one: exit 2 with the usage), prints the
// usage for --help (the command's help flag), else runs the tool and
// returns its exit code (an Error: exit 1 with its line).
template <class Error, class Parse, class Run>
int toolMain(const std::string& name, int argc, char** argv, Parse parse, const std::string& usage,
             Run run)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    decltype(parse(words)) command;
    try {
        command = parse(words);
    } catch (const Error& e) {
        std::cerr << name << ": " << e.what() << "\n" << usage;
        return 2;
    }
    if (command.help) {
        std::cout << usage;
        return 0;
    }
    try {
        return run(command);
    } catch (const Error& e) {
        std::cerr << name << ": " << e.what() << std::endl;
        return 1;
    }
}

}  // namespace cmdline
