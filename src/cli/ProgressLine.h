// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/ServerResult.h"

#include <QString>

#include <chrono>

// "asked 812 of 1,000 · 640 answered" on standard error while a run goes
// on, when standard error is a terminal; redrawn in place, cleared before
// the report writes and at the end.
class ProgressLine {
public:
    explicit ProgressLine(bool wanted);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool enabled() const { return enabled_; }
    void show(const QueryProgress& progress);
    void clear();

    static QString textOf(const QueryProgress& progress);

private:
    using Clock = std::chrono::steady_clock;

    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
};
