// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/MasterReply.h"

#include "engine/Endpoint.h"

namespace engine {
namespace {

// Decodes one datagram of a master's list: readMasterReply strips the optional prefix and the
// required header, then cuts the rest into fixed-size entries. The helpers check no bounds, so the
// loop hands them only offsets of whole entries.
std::uint32_t byteAt(std::string_view bytes, std::size_t at)
{
    // Through unsigned char, since a char of 0xC0 may be negative and would sign-extend over the
    // address's other bytes.
    return static_cast<unsigned char>(bytes[at]);
}

MasterEntry entryAt(std::string_view bytes, std::size_t at)
{
    const std::uint32_t address = byteAt(bytes, at) << 24 | byteAt(bytes, at + 1) << 16
                                  | byteAt(bytes, at + 2) << 8 | byteAt(bytes, at + 3);
    const auto port =
        static_cast<std::uint16_t>(byteAt(bytes, at + 4) << 8 | byteAt(bytes, at + 5));
    return {address, port};
}

}  // namespace

std::optional<MasterReply> readMasterReply(std::string_view datagram)
{
    if (datagram.starts_with(kOutOfBandPrefix))
        datagram.remove_prefix(kOutOfBandPrefix.size());
    if (!datagram.starts_with(kMasterListHeader))
        return std::nullopt;
    datagram.remove_prefix(kMasterListHeader.size());

    MasterReply reply;
    const std::size_t whole = datagram.size() / kMasterEntrySize;
    reply.entries.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        const MasterEntry entry = entryAt(datagram, i * kMasterEntrySize);
        if (isServerEndpoint(Endpoint{entry.address, entry.port}))
            reply.entries.push_back(entry);
        else
            ++reply.malformed;
    }
    // With 14 bytes after the header, two entries are read and the last 2 bytes count as one
    // malformed.
    if (datagram.size() % kMasterEntrySize != 0)
        ++reply.malformed;
    return reply;
}

}  // namespace engine
