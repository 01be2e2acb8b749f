// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/SessionSpawn.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <vector>

// Starts a program detached from this process through posix_spawnp. Two small owners prepare the
// call: FileActions lists the descriptor and folder changes the child makes before the program
// runs, and SessionAttributes sets its session and signal state. spawnInSession keeps both alive
// across the call and turns its return code into a SpawnResult.
extern char** environ;

namespace {

class FileActions {
public:
    FileActions(const QByteArray& folder, int outputFd)
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (outputFd >= 0) {
            // The child carries out the actions in the order they are added, so these copies must
            // come before the closefrom below, which closes outputFd itself when it is above 2.
            posix_spawn_file_actions_adddup2(&actions_, outputFd, STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions_, outputFd, STDERR_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
        }
        posix_spawn_file_actions_addchdir_np(&actions_, folder.constData());
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SessionAttributes {
public:
    SessionAttributes()
    {
        posix_spawnattr_init(&attributes_);
        // The mask and default set filled in below take effect only because their flags are named
        // here.
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK
                                                   | POSIX_SPAWN_SETSIGDEF);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        // Ignored signals stay ignored across exec, so they are put back to default explicitly.
        // SIGKILL and SIGSTOP are left out because their action cannot be changed.
        sigset_t all;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        posix_spawnattr_setsigdefault(&attributes_, &all);
    }
    ~SessionAttributes() { posix_spawnattr_destroy(&attributes_); }
    SessionAttributes(const SessionAttributes&) = delete;
    SessionAttributes& operator=(const SessionAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

SpawnResult spawnInSession(const QStringList& command, const QString& folder, int outputFd)
{
    if (command.isEmpty())
        return {-1, ENOENT};
    std::vector<QByteArray> words;
    for (const QString& word : command)
        words.push_back(QFile::encodeName(word));
    // argv points into the buffers of words, so words must stay alive and unchanged until the
    // spawn returns.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    const FileActions actions(QFile::encodeName(folder), outputFd);
    const SessionAttributes attributes;
    pid_t pid = -1;
    // posix_spawnp returns the error number itself; errno is not consulted.
    const int error =
        ::posix_spawnp(&pid, argv[0], actions.get(), attributes.get(), argv.data(), environ);
    return error == 0 ? SpawnResult{pid, 0} : SpawnResult{-1, error};
}
