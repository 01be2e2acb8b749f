// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Fuzzes the reading of a master's list: any bytes are a list exactly when
// they start with its header; then every six bytes are one entry, listed
// or counted as malformed, the trailing bytes count once, and the entries
// written back read back the same with none malformed.
#include "engine/MasterReply.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_master: %s\n", what);
    std::abort();
}

// The bytes after the header, or nothing when there is no header.
std::optional<std::string_view> payloadOf(std::string_view bytes)
{
    if (bytes.starts_with(engine::kOutOfBandPrefix))
        bytes.remove_prefix(engine::kOutOfBandPrefix.size());
    if (!bytes.starts_with(engine::kMasterListHeader))
        return std::nullopt;
    return bytes.substr(engine::kMasterListHeader.size());
}

void checkCounts(std::string_view payload, const engine::MasterReply& reply)
{
    const std::size_t slots =
        (payload.size() + engine::kMasterEntrySize - 1) / engine::kMasterEntrySize;
    if (reply.entries.size() + reply.malformed != slots)
        fail("entries and malformed ones do not add up to the payload");
    for (const engine::MasterEntry e : reply.entries)
        if (e.address == 0 || e.port == 0 || e.address == 0xFFFFFFFF || (e.address >> 28) == 0xE)
            fail("a malformed entry is listed");
}

void checkWriteAndReadBack(const engine::MasterReply& reply)
{
    std::string written(engine::kMasterListHeader);
    for (const engine::MasterEntry e : reply.entries)
        engine::appendMasterEntry(written, e);
    const auto again = engine::readMasterReply(written);
    if (!again || again->malformed != 0 || again->entries != reply.entries)
        fail("the entries written back read back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto reply = engine::readMasterReply(bytes);
    const auto payload = payloadOf(bytes);
    if (reply.has_value() != payload.has_value())
        fail("a list without its header, or a header not read as a list");
    if (!reply)
        return 0;
    checkCounts(*payload, *reply);
    checkWriteAndReadBack(*reply);
    return 0;
}
