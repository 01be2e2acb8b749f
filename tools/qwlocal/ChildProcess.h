// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qwlocal {

// One child program with standard input closed (read from /dev/null) and its
// output appended to a log file. It is stopped when the object goes, and
// killed by the system if this process dies first.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The exit code once the child has ended (-1 after a signal), without waiting.
    std::optional<int> exitCode();

    // SIGTERM, then SIGKILL if it is still running after the grace period.
    void stop();

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

}  // namespace qwlocal
