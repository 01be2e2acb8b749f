// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ProgressLine.h"

#include <QLocale>

#include <unistd.h>

namespace {

// A short run shows no line; a long one redraws it a few times a second.
constexpr auto kFirstDrawAfter = std::chrono::milliseconds(250);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// Back to the line's start, and erase to its end.
constexpr char kClearLine[] = "\r\x1b[K";

void writeToStandardError(const QByteArray& bytes)
{
    // Nothing to do when standard error cannot be written.
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace

ProgressLine::ProgressLine(bool wanted)
    : enabled_(wanted && ::isatty(STDERR_FILENO) == 1), start_(Clock::now())
{
}

ProgressLine::~ProgressLine() { clear(); }

QString ProgressLine::textOf(const QueryProgress& progress)
{
    const QLocale english(QLocale::English);
    return QStringLiteral("asked %1 of %2 \u00b7 %3 answered")
        .arg(english.toString(qulonglong(progress.asked)),
             english.toString(qulonglong(progress.servers)),
             english.toString(qulonglong(progress.answered)));
}

void ProgressLine::show(const QueryProgress& progress)
{
    const Clock::time_point now = Clock::now();
    if (!enabled_ || now - start_ < kFirstDrawAfter || now - lastDrawn_ < kRedrawEvery)
        return;
    writeToStandardError(kClearLine + textOf(progress).toUtf8());
    shown_ = true;
    lastDrawn_ = now;
}

void ProgressLine::clear()
{
    if (!shown_)
        return;
    writeToStandardError(kClearLine);
    shown_ = false;
}
