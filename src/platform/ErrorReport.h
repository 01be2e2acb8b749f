// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/PlatformErrors.h"

#include <QString>

#include <functional>

namespace ErrorReport {

// The application title, shown as the report's caption.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The report's text: a "." is appended when the message is not empty and
// its last character sorts after "." in byte order.
QString withPeriod(const QString& message);

// Runs one event handler; whatever it throws is shown in the default error
// report and the program goes on with the next event.
void guard(const std::function<void()>& handler);

// Shows the report for one message (captioned with the application title).
void show(const QString& message);

}  // namespace ErrorReport
