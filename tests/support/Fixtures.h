// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

#include <string>
#include <vector>

// Datagrams captured from real servers, kept once in tests/support/data for
// the tests, the benchmarks and the fuzz corpus writer:
// mvdsv-2-players.bin (mvdsv 0.35 with ktx 1.42, two joined players, a
// zero byte after the last newline included) and mvdsv-32-players-1/-2.bin
// (the two datagrams of a 32-player reply). A missing file is fatal.
QByteArray fixtureBytes(const char* name);

// The two datagrams a real mvdsv server sent for 32 players.
// Datagrams as the engine hands them over.
inline std::vector<std::string> asStdStrings(const std::vector<QByteArray>& datagrams)
{
    std::vector<std::string> out;
    for (const QByteArray& datagram : datagrams)
        out.emplace_back(datagram.constData(), std::size_t(datagram.size()));
    return out;
}

inline std::vector<QByteArray> splitReply32()
{
    return {fixtureBytes("mvdsv-32-players-1.bin"), fixtureBytes("mvdsv-32-players-2.bin")};
}
