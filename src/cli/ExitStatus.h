// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// The exit statuses of brannix-query, as its manual lists them.
namespace ExitStatus {

inline constexpr int kAllAnswered = 0;
inline constexpr int kSomeNotAnswered = 1;
inline constexpr int kUsageError = 2;     // the command line or an address list
inline constexpr int kWriteError = 3;     // standard output could not be written
inline constexpr int kInterrupted = 130;  // SIGINT, as a shell reports it

}  // namespace ExitStatus
