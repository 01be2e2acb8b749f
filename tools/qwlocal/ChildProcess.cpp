// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/ChildProcess.h"

#include "qwlocal/QwLocalError.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace qwlocal {
namespace {

// Starts a program in a forked child and follows it until it ends. The strings are prepared before
// the fork, so that the child needs no memory allocation. exitCode() polls without blocking and
// keeps the result, and stop() asks it before it sends a signal, so a child already collected is
// left alone.
constexpr auto kGracePeriod = std::chrono::seconds(3);
constexpr auto kPollStep = std::chrono::milliseconds(20);

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void execChild(char* const* argv, const char* log, pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before the prctl call, no death signal will come; a changed parent id
    // shows that case, and the child ends itself.
    if (::getppid() != parent)
        ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0)
        ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execv(argv[0], argv);
    ::_exit(127);
}

int decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    const std::string logName = log.string();
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    // Only a failed fork is reported here; a program that cannot be executed shows up later as
    // exit code 127.
    if (pid_ < 0)
        throw QwLocalError("cannot start " + argv.at(0));
    if (pid_ == 0)
        execChild(args.data(), logName.c_str(), parent);
}

ChildProcess::~ChildProcess() { stop(); }

std::optional<int> ChildProcess::exitCode()
{
    // A collected child must not be waited for again, as the system may give its process id to
    // another program; hence the stored code. The result stays empty while the child runs.
    if (!exitCode_ && pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            exitCode_ = decode(status);
    }
    return exitCode_;
}

void ChildProcess::stop()
{
    if (pid_ <= 0 || exitCode())
        return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kGracePeriod;
    while (!exitCode() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    if (exitCode())
        return;
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait may block; it also collects the child,
    // which would otherwise remain as a zombie.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exitCode_ = decode(status);
}

}  // namespace qwlocal
