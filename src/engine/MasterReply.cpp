// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/MasterReply.h"

namespace {

constexpr std::string_view kPrefix{"\xFF\xFF\xFF\xFF", 4};
constexpr std::string_view kListHeader{"d\n"};
constexpr std::size_t kEntryBytes = 6;

std::uint32_t bigEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (char byte : bytes)
        value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

}  // namespace

std::optional<MasterReply> readMasterReply(std::string_view datagram)
{
    if (datagram.starts_with(kPrefix))
        datagram.remove_prefix(kPrefix.size());
    if (!datagram.starts_with(kListHeader))
        return std::nullopt;
    datagram.remove_prefix(kListHeader.size());
    MasterReply reply;
    reply.entries.reserve(datagram.size() / kEntryBytes);
    for (; datagram.size() >= kEntryBytes; datagram.remove_prefix(kEntryBytes)) {
        const MasterEntry entry{bigEndian(datagram.substr(0, 4)),
                                static_cast<std::uint16_t>(bigEndian(datagram.substr(4, 2)))};
        if (entry.address == 0 || entry.port == 0)
            ++reply.malformed;
        else
            reply.entries.push_back(entry);
    }
    if (!datagram.empty())
        ++reply.malformed;
    return reply;
}
