// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qwclient {

// A console command's words: its name, then its arguments.
using Command = std::vector<std::string>;

// The console commands of a command line, found as QuakeWorld clients find
// them: the arguments are joined with single spaces, a command begins at
// each '+' and runs up to the next '+' (wherever it stands, as the first
// clients split) or up to a space before a '-' (the next option word, as
// ezquake splits), whichever comes first. The text before the first '+'
// holds the options.
std::vector<std::string> commandTexts(const std::vector<std::string>& arguments);

// One command's words as the console reads them: runs of characters above
// the space, a double-quoted text as one word without its quotes (to the
// closing quote or the end), nothing from a "//" that begins a word on.
Command tokenize(std::string_view text);

// The console's lines of one command's text: it ends a line at each line
// break and at each ';' outside double quotes.
std::vector<std::string> consoleLines(std::string_view text);

// All three: the commands of a command line, each line tokenized; empty
// ones dropped.
std::vector<Command> consoleCommands(const std::vector<std::string>& arguments);

}  // namespace qwclient
