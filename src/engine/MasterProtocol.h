// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// What the exchange with a QuakeWorld master server is made of. Plain
// constants, so that the local master tool shares them without linking
// the engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A client's request for the list: "c", newline, zero. Masters read only
// the first byte.
inline constexpr std::string_view kMasterRequest{"c\n\0", 3};

// The list's header: four 0xFF bytes (which some masters leave out), then
// "d\n". Entries of kMasterEntrySize bytes follow, without a count.
inline constexpr std::string_view kOutOfBandPrefix{"\xFF\xFF\xFF\xFF", 4};
inline constexpr std::string_view kMasterListHeader{"d\n", 2};
inline constexpr std::size_t kMasterEntrySize = 6;

// A server's announcements: "a\n<sequence>\n<players>\n" and "C\n", from its
// game port; a ping (0x6B, zero) may be answered with an acknowledgement.
inline constexpr char kHeartbeat = 'a';
inline constexpr char kShutdown = 'C';
inline constexpr char kPing = 'k';
inline constexpr std::string_view kPingAck{"l", 1};

inline constexpr int kDefaultMasterPort = 27000;

// One server of a master's list: the IPv4 address and the port, host order.
struct MasterEntry {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    friend bool operator==(const MasterEntry&, const MasterEntry&) = default;
};

// The entry's six bytes as a master writes them: the address, then the
// port, both big-endian.
inline void appendMasterEntry(std::string& out, MasterEntry entry)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((entry.address >> shift) & 0xFF);
    out += static_cast<char>(entry.port >> 8);
    out += static_cast<char>(entry.port & 0xFF);
}

// The entry as text, e.g. 127.0.0.1:27500.
inline std::string entryText(MasterEntry entry)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += std::to_string((entry.address >> shift) & 0xFF) + (shift ? "." : ":");
    return text + std::to_string(entry.port);
}

}  // namespace engine
