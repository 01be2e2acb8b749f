// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qwclient/ClientSettings.h"

#include <string>
#include <vector>

namespace qwclient {

// The environment variable that names the file the stand-in writes what it
// read and did into, for the tests.
inline constexpr const char* kRecordVariable = "BRANNIX_QWCLIENT_RECORD";

// What the stand-in read and did, one fact a line, its fields separated by
// tabs; in a field a backslash, a tab and every control character are
// written as \\, \t, \n or \xNN:
//   argument <word>               each word of the command line
//   command <name> <argument>...  each console command, tokenized
//   ignored <why>                 a command that set nothing
//   userinfo <\key\value...>      the user info it joins with
//   connect <host:port>           the server it joins
//   outcome <text>                joined, refused: <the server's text>, ...
class Record {
public:
    Record(const std::vector<std::string>& arguments, const std::vector<Command>& commands,
           const ClientSettings& settings);

    // Written to the file named by kRecordVariable (nothing when unset),
    // whole, in place of what was there.
    void write() const;
    void setOutcome(const std::string& outcome);

private:
    void add(const std::vector<std::string>& fields);

    std::string text_;
    std::string outcome_;
};

// A field as the record writes it.
std::string escapedField(const std::string& field);

}  // namespace qwclient
