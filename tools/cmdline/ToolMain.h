// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// What the tools' command lines and main functions share. Error is the
// tool's own exception type, built from one line of text.

#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace cmdline {

// The words of a command line, taken one at a time.
template <class Error>
class Arguments {
public:
    explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

    bool done() const { return next_ >= words_.size(); }
    const std::string& next() { return words_[next_++]; }
    // The word after an option; throws Error when there is none.
    const std::string& value(const std::string& option)
    {
        if (done())
            throw Error(option + " needs a value");
        return next();
    }

private:
    std::vector<std::string> words_;
    std::size_t next_ = 0;
};

// The options every tool takes: --no-stdin (stop at a signal only) and
// --help (-h); any other name is unknown. Command has watchStdin and help.
template <class Error, class Command>
void sharedOption(const std::string& name, Command& command)
{
    if (name == "--no-stdin")
        command.watchStdin = false;
    else if (name == "--help" || name == "-h")
        command.help = true;
    else
        throw Error("unknown option " + name);
}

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
