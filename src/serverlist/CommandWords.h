// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Why a command's text cannot be split into words.
struct WordsProblem {
    enum class Kind {
        UnmatchedSingleQuote,  // a ' without its closing '
        UnmatchedDoubleQuote,  // a " without its closing "
        NeedsShell,            // an unquoted | & ; < > ( ) or line break
    };
    Kind kind = Kind::UnmatchedSingleQuote;
    qsizetype position = 0;  // of the quote or the character, from 0
    QChar character;

    friend bool operator==(const WordsProblem&, const WordsProblem&) = default;
};

struct CommandWords {
    QStringList words;
    std::optional<WordsProblem> problem;  // then no words
};

// The words of a command as a POSIX shell reads them, without running one:
// blanks (space, tab) part words; '...' keeps everything literally;
// "..." keeps everything but a backslash before $ ` " \ or a line break;
// outside quotes a backslash keeps the next character (a backslash and
// line break join two lines; a last lone backslash stays). Nothing is
// expanded: $, `, ~, globs, braces and # stay as they are. What only a
// shell could do (pipes, lists, redirections, subshells, a second line)
// is refused rather than passed on as words.
CommandWords splitCommandWords(const QString& text);

// What the settings dialog says of a problem.
QString wordsProblemText(const WordsProblem& problem);
