// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace peerfarm {

// The farm's log of the requests it served, a line each:
// "ADDR:PORT ATTEMPT ARRIVAL_NS DEPARTURE_NS" (DEPARTURE_NS "-" for a
// request that is never answered). Lines wait in a buffer of fixed size, so
// the log costs the same memory however long the farm runs; an empty path
// logs nothing.
class TimingLog {
public:
    // Throws FarmError when the file cannot be created.
    explicit TimingLog(const std::string& path);
    ~TimingLog();
    TimingLog(const TimingLog&) = delete;
    TimingLog& operator=(const TimingLog&) = delete;

    void answered(const sockaddr_in& server, int attempt, std::int64_t arrivalNs,
                  std::int64_t departureNs);
    void unanswered(const sockaddr_in& server, int attempt, std::int64_t arrivalNs);
    // Writes out what waits; throws FarmError when the file could not take it.
    void flush();

private:
    void line(const sockaddr_in& server, int attempt, std::int64_t arrivalNs,
              const std::string& departure);

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace peerfarm
