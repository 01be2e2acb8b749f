// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/CommandWords.h"

namespace {

// Splits a command's text in one pass from left to right. step looks at the character at at_ and
// ends the word, adds to it, or hands over to a method for quotes or a backslash, which moves at_
// past what it has read. The first problem stops the pass, and run then returns it without the
// words collected so far. wordsProblemText turns such a problem into a sentence.
constexpr QStringView kShellOnly = u"|&;<>()\n";
constexpr QStringView kEscapedInDoubleQuotes = u"$`\"\\\n";

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

class Splitter {
public:
    explicit Splitter(const QString& text) : text_(text) {}

    CommandWords run()
    {
        while (at_ < text_.size() && !problem_)
            step();
        if (problem_)
            return {{}, problem_};
        // The last word may have no blank after it, so the end of the text closes it.
        endWord();
        return {words_, std::nullopt};
    }

private:
    void step()
    {
        const QChar c = text_[at_];
        if (isBlank(c)) {
            endWord();
            ++at_;
        } else if (kShellOnly.contains(c)) {
            problem_ = WordsProblem{WordsProblem::Kind::NeedsShell, at_, c};
        } else if (c == u'\\') {
            backslash();
        } else if (c == u'\'') {
            singleQuoted();
        } else if (c == u'"') {
            doubleQuoted();
        } else {
            add(c);
            ++at_;
        }
    }

    // A backslash before a line break adds nothing and leaves the word open. For a last lone
    // backslash at_ ends up one past the text's size, which run's loop also takes as the end.
    void backslash()
    {
        if (at_ + 1 >= text_.size())
            add(u'\\');
        else if (text_[at_ + 1] != u'\n')
            add(text_[at_ + 1]);
        at_ += 2;
    }

    void singleQuoted()
    {
        const qsizetype close = text_.indexOf(u'\'', at_ + 1);
        if (close < 0) {
            problem_ = WordsProblem{WordsProblem::Kind::UnmatchedSingleQuote, at_, u'\''};
            return;
        }
        inWord_ = true;
        // For 'a b' at position 0 the closing quote is at 4: the three characters from 1 are added
        // and at_ becomes 5.
        word_ += QStringView(text_).sliced(at_ + 1, close - at_ - 1);
        at_ = close + 1;
    }

    void doubleQuoted()
    {
        const qsizetype open = at_;
        inWord_ = true;
        for (qsizetype i = open + 1; i < text_.size(); ++i) {
            const QChar c = text_[i];
            if (c == u'"') {
                at_ = i + 1;
                return;
            }
            if (c == u'\\' && i + 1 < text_.size()
                && kEscapedInDoubleQuotes.contains(text_[i + 1])) {
                // An escaped line break is dropped, the other escapable characters lose their
                // backslash. Before anything else the backslash is kept by the branch below.
                if (text_[++i] != u'\n')
                    word_ += text_[i];
            } else {
                word_ += c;
            }
        }
        problem_ = WordsProblem{WordsProblem::Kind::UnmatchedDoubleQuote, open, u'"'};
    }

    void add(QChar c)
    {
        inWord_ = true;
        word_ += c;
    }

    void endWord()
    {
        // Tested by inWord_ and not by the word's length, so several blanks in a row add no empty
        // words.
        if (inWord_)
            words_.append(word_);
        word_.clear();
        inWord_ = false;
    }

    const QString& text_;
    qsizetype at_ = 0;
    QStringList words_;
    QString word_;
    bool inWord_ = false;  // also for an empty word of quotes: ''
    std::optional<WordsProblem> problem_;
};

}  // namespace

CommandWords splitCommandWords(const QString& text) { return Splitter(text).run(); }

QString wordsProblemText(const WordsProblem& problem)
{
    // Positions count from 0 in the code and from 1 for the reader: in a|b the problem is at 1 and
    // the text says character 2.
    const QString where = QString::number(problem.position + 1);
    switch (problem.kind) {
    case WordsProblem::Kind::UnmatchedSingleQuote:
        return QStringLiteral("The command has a ' at character %1 without its closing '.")
            .arg(where);
    case WordsProblem::Kind::UnmatchedDoubleQuote:
        return QStringLiteral("The command has a \" at character %1 without its closing \".")
            .arg(where);
    case WordsProblem::Kind::NeedsShell: break;
    }
    const QString shown =
        problem.character == u'\n' ? QStringLiteral("a line break") : QString(problem.character);
    return QStringLiteral("The command has %1 at character %2, which only a shell would read: "
                          "the client is started without one. Put it in quotes to pass it on.")
        .arg(shown, where);
}
