// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwclient/ClientSettings.h"

#include <algorithm>
#include <cstdlib>

namespace qwclient {
namespace {

// Turns parsed console commands into the user info and server address of a client. A console
// object starts from the default keys, takes the commands one by one, so that a later one
// overrides an earlier one, and gives up its settings at the end. Commands it cannot use are
// recorded with a reason and do not stop the rest. The user info can then be written out as one
// backslash-separated string.
constexpr int kLastColour = 13;

// The keys in the order they are sent, with the client's defaults.
const std::pair<const char*, const char*> kUserInfoKeys[] = {
    {"name", "player"}, {"team", ""},     {"topcolor", "0"}, {"bottomcolor", "0"},
    {"spectator", ""},  {"password", ""}, {"rate", "25000"},
};

const std::string kCommands[] = {"name",     "team",        "spectator", "password",
                                 "topcolor", "bottomcolor", "color",     "connect"};

std::string colour(const std::string& text)
{
    // atoi gives 0 for text that is no number. 16 becomes 0, and -1 becomes 15 and then 13.
    const int value = std::atoi(text.c_str()) & 15;
    return std::to_string(std::min(value, kLastColour));
}

class Console {
public:
    Console()
    {
        for (const auto& [key, value] : kUserInfoKeys)
            settings_.userInfo.emplace_back(key, value);
    }

    void run(const Command& command)
    {
        // The command must hold at least its name, as front() on an empty one is undefined;
        // tokenized blank lines have to be dropped beforehand.
        const std::string& name = command.front();
        if (std::find(std::begin(kCommands), std::end(kCommands), name) == std::end(kCommands))
            return ignore(name + ": unknown command");
        if (command.size() < 2)
            return ignore(name + ": no value");
        const std::string& value = command[1];
        if (name == "name" || name == "team" || name == "spectator" || name == "password")
            set(name, value);
        else if (name == "topcolor" || name == "bottomcolor")
            set(name, colour(value));
        else if (name == "color")
            setColours(value, command.size() > 2 ? command[2] : value);
        else
            settings_.connect = value;
    }

    ClientSettings result()
    {
        // Empty values go only now: while commands run, their keys must stay in the list, because
        // set() changes existing entries and adds none. So a team can be emptied and set again,
        // and keeps its place in the order.
        std::erase_if(settings_.userInfo, [](const auto& entry) { return entry.second.empty(); });
        return settings_;
    }

private:
    void setColours(const std::string& top, const std::string& bottom)
    {
        set("topcolor", colour(top));
        set("bottomcolor", colour(bottom));
    }

    void set(const std::string& key, const std::string& value)
    {
        // Either character would break the "\key\value" text, where a backslash separates the
        // fields. The old value stays.
        if (value.find_first_of("\\\"") != std::string::npos)
            return ignore(key + ": a backslash or quote in the value");
        for (auto& entry : settings_.userInfo)
            if (entry.first == key)
                entry.second = value;
    }

    void ignore(const std::string& why) { settings_.ignored.push_back(why); }

    ClientSettings settings_;
};

}  // namespace

ClientSettings applyCommands(const std::vector<Command>& commands)
{
    Console console;
    for (const Command& command : commands)
        console.run(command);
    return console.result();
}

std::string userInfoText(const ClientSettings& settings)
{
    std::string text;
    for (const auto& [key, value] : settings.userInfo)
        text += "\\" + key + "\\" + value;
    return text;
}

}  // namespace qwclient
