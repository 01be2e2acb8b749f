// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// A tool's options as one table: the names of each, the words it takes and
// what it does with them. One parser reads every tool's command line from
// its table, and the usage line is written from the same table. Error is
// the tool's own exception type, built from one line of text.

#include "cmdline/OptionValues.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace cmdline {

// Called with the name the option was given by and the words it took.
using OptionHandler =
    std::function<void(const std::string& name, const std::vector<std::string>& values)>;

struct Option {
    std::vector<std::string> names = {};   // the first one is the one the usage shows
    std::vector<std::string> values = {};  // how the usage calls each word it takes; none: a switch
    OptionHandler handle = {};
    bool repeats = false;     // the usage shows "..." after it
    bool orPrevious = false;  // the usage shows it as the other choice to the option before
    bool hidden = false;      // left out of the usage (--help)
};

// Where a word goes that names no option of the table.
enum class UnknownWords {
    Refused,                    // "unknown option WORD"
    PassedOverUnlessDoubleDash  // skipped, unless it begins with "--"
};

// The option of the table named `name`, or null.
const Option* findOption(const std::vector<Option>& table, const std::string& name);

// "usage: TOOL [--a X] [--b | --c Y...] OPERANDS...", wrapped at 80 columns
// under the first option; operands are shown as given.
std::string synopsis(const std::string& tool, const std::vector<Option>& table,
                     const std::vector<std::string>& operands = {});

// Reads the words in order, calling each option's handler once per time it
// is given. Throws Error for an unknown option or one whose words are
// missing; handlers throw Error for a bad value.
template <class Error>
void parseOptions(const std::vector<Option>& table, const std::vector<std::string>& words,
                  UnknownWords unknown = UnknownWords::Refused)
{
    for (std::size_t next = 0; next < words.size();) {
        const std::string& name = words[next++];
        const Option* option = findOption(table, name);
        if (option == nullptr) {
            if (unknown == UnknownWords::Refused || name.starts_with("--"))
                throw Error("unknown option " + name);
            continue;
        }
        if (words.size() - next < option->values.size())
            throw Error(name + " needs a value");
        const auto first = words.begin() + static_cast<std::ptrdiff_t>(next);
        next += option->values.size();
        option->handle(name, {first, first + static_cast<std::ptrdiff_t>(option->values.size())});
    }
}

// A switch that sets `target` to `to`.
inline Option switchOption(std::vector<std::string> names, bool& target, bool to = true)
{
    return {.names = std::move(names), .handle = [&target, to](auto&, auto&) { target = to; }};
}

// An option that takes one word and hands it to `use` with its name.
inline Option
valueOption(std::string name, std::string value,
            std::function<void(const std::string& name, const std::string& value)> use)
{
    return {.names = {std::move(name)},
            .values = {std::move(value)},
            .handle = [use = std::move(use)](const std::string& given,
                                             const std::vector<std::string>& values) {
                use(given, values.front());
            }};
}

// An option whose word is kept as it is.
inline Option textOption(std::string name, std::string value, std::string& target)
{
    return valueOption(std::move(name), std::move(value),
                       [&target](const std::string&, const std::string& text) { target = text; });
}

// An option whose word is a number from low to high, kept in `target` (a
// number or an optional one).
template <class Error, class Number, class Target>
Option numberOption(std::string name, std::string value, Target& target, Number low, Number high)
{
    return valueOption(std::move(name), std::move(value),
                       [&target, low, high](const std::string& given, const std::string& text) {
                           target = static_cast<Target>(number<Error>(given, text, low, high));
                       });
}

// --help and -h, which show the usage; left out of the usage itself.
inline Option helpOption(bool& help, std::vector<std::string> names = {"--help", "-h"})
{
    Option option = switchOption(std::move(names), help);
    option.hidden = true;
    return option;
}

// What every tool that runs until it is stopped accepts: --no-stdin (stop at
// a signal only) and --help. Command has watchStdin and help.
template <class Command>
std::vector<Option> sharedOptions(Command& command)
{
    return {switchOption({"--no-stdin"}, command.watchStdin, false), helpOption(command.help)};
}

// The table followed by more options.
inline std::vector<Option> joined(std::vector<Option> table, std::vector<Option> more)
{
    for (Option& option : more)
        table.push_back(std::move(option));
    return table;
}

}  // namespace cmdline
