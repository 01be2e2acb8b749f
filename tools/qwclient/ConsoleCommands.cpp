// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwclient/ConsoleCommands.h"

namespace qwclient {
namespace {

// Splits a command line into console commands in stages. The arguments are joined with spaces into
// one text, the text is cut at '+' into commands, each command is divided into lines at newlines
// and unquoted semicolons, and each line is broken into words. Lines without words are dropped, so
// the resulting commands have at least a name. Quotes must survive until the last stage, which is
// the one that removes them.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Where the command that begins after position `from` ends.
std::size_t commandEnd(const std::string& text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '+')
            return i;
        // A dash counts only after a space: "name a-b" stays whole, while "name a -window" ends
        // after "a".
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == '-')
            return i;
    }
    return text.size();
}

std::string joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty())
            text += ' ';
        text += argument;
    }
    return text;
}

}  // namespace

std::vector<std::string> commandTexts(const std::vector<std::string>& arguments)
{
    const std::string text = joined(arguments);
    std::vector<std::string> commands;
    std::size_t at = text.find('+');
    while (at != std::string::npos) {
        const std::size_t end = commandEnd(text, at + 1);
        commands.push_back(text.substr(at + 1, end - at - 1));
        // Skips what follows a command ended by " -", up to the next '+'.
        at = text.find('+', end);
    }
    return commands;
}

Command tokenize(std::string_view text)
{
    Command words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
        } else if (text.substr(i, 2) == "//") {
            break;
        } else if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            // An unclosed quote takes the rest of the text. The position after it may then lie one
            // past the end, which the loop condition allows for.
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            words.emplace_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            std::size_t end = i;
            // Only a blank ends a bare word, so a quote or "//" inside it stays part of it: a//b
            // is one word.
            while (end < text.size() && !isBlank(text[end]))
                ++end;
            words.emplace_back(text.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

std::vector<std::string> consoleLines(std::string_view text)
{
    std::vector<std::string> lines(1);
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        // A newline splits even inside quotes, and the quoted state carries over to the next line.
        if (c == '\n' || (!quoted && c == ';'))
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

std::vector<Command> consoleCommands(const std::vector<std::string>& arguments)
{
    std::vector<Command> commands;
    for (const std::string& text : commandTexts(arguments))
        for (const std::string& line : consoleLines(text))
            if (Command command = tokenize(line); !command.empty())
                commands.push_back(std::move(command));
    return commands;
}

}  // namespace qwclient
