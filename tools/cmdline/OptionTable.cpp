// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cmdline/OptionTable.h"

#include <algorithm>

namespace cmdline {
namespace {

// Looks up a tool's options by name and writes its usage text. synopsis turns the table into
// bracketed items, adds the operands and wraps the words by a running column count. Nothing here
// calls a handler, so a table can be built just to be shown.
constexpr std::size_t kUsageWidth = 80;

std::string shown(const Option& option)
{
    std::string text = option.names.front();
    for (const std::string& value : option.values)
        text += " " + value;
    return option.repeats ? text + "..." : text;
}

// "[--a X]", "[--b | --c Y...]": one item a choice, in the table's order.
std::vector<std::string> items(const std::vector<Option>& table)
{
    std::vector<std::string> choices;
    for (const Option& option : table) {
        if (option.hidden)
            continue;
        // Joins the last choice shown, as hidden options were skipped above; with none shown yet,
        // the option starts its own item.
        if (option.orPrevious && !choices.empty())
            choices.back() += " | " + shown(option);
        else
            choices.push_back(shown(option));
    }
    for (std::string& choice : choices)
        choice = "[" + choice + "]";
    return choices;
}

}  // namespace

const Option* findOption(const std::vector<Option>& table, const std::string& name)
{
    const auto found = std::find_if(table.begin(), table.end(), [&name](const Option& option) {
        return std::find(option.names.begin(), option.names.end(), name) != option.names.end();
    });
    return found == table.end() ? nullptr : &*found;
}

std::string synopsis(const std::string& tool, const std::vector<Option>& table,
                     const std::vector<std::string>& operands)
{
    const std::string start = "usage: " + tool;
    const std::string indent(start.size(), ' ');
    std::vector<std::string> words = items(table);
    words.insert(words.end(), operands.begin(), operands.end());
    std::string text = start;
    std::size_t column = start.size();
    for (const std::string& word : words) {
        // The space counts too: at column 70 a word of 9 fits and one of 10 wraps. The first test
        // keeps an overlong word from leaving a line empty before it.
        if (column > indent.size() && column + 1 + word.size() > kUsageWidth) {
            text += "\n" + indent;
            column = indent.size();
        }
        text += " " + word;
        column += 1 + word.size();
    }
    return text + "\n";
}

}  // namespace cmdline
