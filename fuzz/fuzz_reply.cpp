// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Fuzzes the reply scanner and summary: the input is up to four datagrams
// of one query, separated by kSeparator, received in order into a
// recording view. Besides the sanitizers it checks that every datagram
// leaves a well-formed view, that the scanner's fast runs show exactly what
// its byte-by-byte steps show, and that a datagram which begins a reply
// (any datagram but the continuation of a reply past its settings line)
// shows the same whatever datagrams came before it.
#include "fuzz/FuzzInput.h"
#include "fuzz/SameView.h"
#include "query/StatusReply.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail, std::size_t datagram)
{
    std::fprintf(stderr, "fuzz_reply: datagram %zu: %s: %s\n", datagram, what, detail.c_str());
    std::abort();
}

// The datagram into a fresh view, once after the datagrams before it and
// once through a reply that never saw anything else.
void compareWithFreshReply(const StatusReply& reply, std::string_view datagram, std::size_t n)
{
    StatusReply afterOthers = reply;
    RecordingView seen;
    afterOthers.receive(datagram, seen);
    StatusReply fresh;
    fresh.startQuery();
    RecordingView alone;
    fresh.receive(datagram, alone);
    const std::string difference = differenceBetween(seen, alone);
    if (!difference.empty())
        fail("depends on earlier datagrams", difference, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    StatusReply reply;
    reply.startQuery();
    RecordingView window;  // the window keeps its grids between datagrams
    StatusReply reference{ScanPace::ByteByByte};
    reference.startQuery();
    RecordingView referenceWindow;
    const std::vector<std::string_view> datagrams = datagramsOf(input);
    for (std::size_t n = 0; n < datagrams.size(); ++n) {
        const std::string_view datagram = datagrams[n];
        if (n > 0 && !reply.continues(datagram))
            compareWithFreshReply(reply, datagram, n);
        reply.receive(datagram, window);
        const std::string broken = brokenInvariant(window);
        if (!broken.empty())
            fail("broken view", broken, n);
        reference.receive(datagram, referenceWindow);
        const std::string difference = differenceBetween(window, referenceWindow);
        if (!difference.empty())
            fail("runs and byte-by-byte steps differ", difference, n);
    }
    return 0;
}
