// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwclient/Record.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace qwclient {

// Builds the record as text in memory and writes it to a file that an environment variable names.
// The constructor adds what is known from the command line, with add() joining escaped fields by
// tabs. The outcome is kept apart from that text and only joined to it in write(), so write() can
// be called again after each setOutcome() and puts out the whole record with the latest outcome.
std::string escapedField(const std::string& field)
{
    std::string text;
    for (const char c : field) {
        // Where char is signed, a byte such as 0xE9 would be negative, compare below 0x20 and be
        // escaped; as unsigned it goes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            text += "\\\\";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\n')
            text += "\\n";
        else if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two digits and the closing zero: byte 0x1B becomes
            // \x1B.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        } else
            text += c;
    }
    return text;
}

Record::Record(const std::vector<std::string>& arguments, const std::vector<Command>& commands,
               const ClientSettings& settings)
{
    for (const std::string& argument : arguments)
        add({"argument", argument});
    for (const Command& command : commands) {
        std::vector<std::string> fields{"command"};
        fields.insert(fields.end(), command.begin(), command.end());
        add(fields);
    }
    for (const std::string& why : settings.ignored)
        add({"ignored", why});
    add({"userinfo", userInfoText(settings)});
    if (settings.connect)
        add({"connect", *settings.connect});
}

void Record::add(const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        text_ += (i ? "\t" : "") + escapedField(fields[i]);
    text_ += '\n';
}

void Record::setOutcome(const std::string& outcome) { outcome_ = outcome; }

void Record::write() const
{
    const char* file = std::getenv(kRecordVariable);
    if (!file || !*file)
        return;
    // The reader sees the old record or the new one, never half of it.
    const std::string partial = std::string(file) + ".part";
    {
        // The inner block ends the stream's life, and so flushes and closes it, before the rename
        // puts the file in place.
        std::ofstream out(partial, std::ios::trunc);
        out << text_;
        if (!outcome_.empty())
            out << "outcome\t" << escapedField(outcome_) << '\n';
    }
    std::rename(partial.c_str(), file);
}

}  // namespace qwclient
