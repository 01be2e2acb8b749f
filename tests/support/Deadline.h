// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the test program, saying what blocked, if it is still inside the
// scope when the time is up: for a step that would otherwise wait for
// ever (opening a pipe that no one writes to waits for a writer).
class Deadline {
public:
    Deadline(std::chrono::seconds limit, const char* what)
        : watcher_([this, limit, what] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "FAIL! %s: still blocked after %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }

    ~Deadline()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        watcher_.join();
    }

    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    // Long enough for a loaded machine under the sanitizers; a step that
    // blocks never ends at all.
    static constexpr std::chrono::seconds kGenerous{30};

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
};
