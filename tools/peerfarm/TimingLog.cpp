// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "peerfarm/TimingLog.h"

#include "peerfarm/FarmError.h"
#include "udppeer/UdpPeer.h"

#include <cerrno>
#include <cstring>

namespace peerfarm {
namespace {

// Writes one text line per request to a file through a large stdio buffer. Answered and unanswered
// requests share one formatting step, which does nothing when an empty path left no file open.
// Write errors are reported by flush() alone, so it has to be called before the log is destroyed.
constexpr std::size_t kBufferBytes = 1 << 20;

}  // namespace

TimingLog::TimingLog(const std::string& path) : path_(path)
{
    if (path.empty())
        return;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_)
        throw FarmError("cannot write " + path + ": " + std::strerror(errno));
    // This has to come before the first write to the stream.
    std::setvbuf(file_, nullptr, _IOFBF, kBufferBytes);
}

TimingLog::~TimingLog()
{
    if (file_)
        std::fclose(file_);
}

void TimingLog::answered(const sockaddr_in& server, int attempt, std::int64_t arrivalNs,
                         std::int64_t departureNs)
{
    line(server, attempt, arrivalNs, std::to_string(departureNs));
}

void TimingLog::unanswered(const sockaddr_in& server, int attempt, std::int64_t arrivalNs)
{
    line(server, attempt, arrivalNs, "-");
}

void TimingLog::line(const sockaddr_in& server, int attempt, std::int64_t arrivalNs,
                     const std::string& departure)
{
    if (!file_)
        return;
    std::fprintf(file_, "%s %d %lld %s\n", udppeer::addressText(server).c_str(), attempt,
                 static_cast<long long>(arrivalNs), departure.c_str());
}

void TimingLog::flush()
{
    // ferror also catches a write that failed earlier, when a full buffer was emptied between two
    // flushes.
    if (file_ && (std::fflush(file_) != 0 || std::ferror(file_)))
        throw FarmError("cannot write " + path_ + ": " + std::strerror(errno));
}

}  // namespace peerfarm
