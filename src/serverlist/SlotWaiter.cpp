// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/SlotWaiter.h"

#include "engine/ResolvedSweep.h"
#include "query/ReplyContent.h"
#include "serverlist/ServerSource.h"

#include <algorithm>

namespace {

// Polls one server until a player's slot has stayed free long enough, the time limit passes or the
// server goes silent. start() arms two timers; each poll runs a fresh ResolvedSweep, whose
// serverFinished records the answer and whose finished leads to pollOver, where the poll is
// judged. waiting_ guards the whole wait and polling_ a single poll, so late timer ticks and sweep
// signals fall through. Each ending calls finish() before it emits, so a slot sees the waiter
// already idle.
constexpr int kLongestAttemptMs = 1000;
constexpr int kShortestAttemptMs = 50;

std::optional<int> positiveNumber(const char* variable)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

// One attempt a poll, over well before the next poll.
SweepOptions pollOptions(const SlotTiming& timing)
{
    // Half the poll interval, kept within 50 to 1000 ms: a poll of 2000 ms gives 1000, 300 gives
    // 150, and 60 gives 50 rather than 30.
    SweepOptions options;
    options.timeoutMs =
        std::clamp(int(timing.poll.count() / 2), kShortestAttemptMs, kLongestAttemptMs);
    options.retries = 0;
    options.inFlight = 1;
    return options;
}

SlotStatus statusOf(const ServerOutcome& outcome)
{
    const ReplyContent content = readReply(outcome.datagrams);
    SlotStatus status;
    if (content.name)
        status.name = QByteArray(content.name->data(), qsizetype(content.name->size()));
    status.players = content.players;
    bool known = false;
    // The maximum arrives as text; when that is not a number, maxPlayers stays empty and
    // hasFreeSlot() is false.
    const int maximum = QByteArray::fromStdString(content.maximumText).toInt(&known);
    if (known)
        status.maxPlayers = maximum;
    return status;
}

}  // namespace

SlotTiming SlotTiming::fromEnvironment()
{
    SlotTiming timing;
    // An unset, malformed, zero or negative variable leaves the default in place.
    if (const auto poll = positiveNumber("BRANNIX_SLOT_POLL_MS"))
        timing.poll = std::chrono::milliseconds(*poll);
    if (const auto limit = positiveNumber("BRANNIX_SLOT_WAIT_S"))
        timing.limit = std::chrono::seconds(*limit);
    return timing;
}

SlotWaiter::SlotWaiter(GameAddress server, SlotTiming timing, QObject* parent)
    : QObject(parent), server_(std::move(server)), timing_(timing)
{
    pollTimer_.setInterval(timing_.poll);
    connect(&pollTimer_, &QTimer::timeout, this, &SlotWaiter::poll);
    limitTimer_.setSingleShot(true);
    limitTimer_.setInterval(timing_.limit);
    connect(&limitTimer_, &QTimer::timeout, this, [this] {
        finish();
        emit ended(End::TimedOut);
    });
}

// Defined here because the header only declares ResolvedSweep, and unique_ptr needs the complete
// type to delete it.
SlotWaiter::~SlotWaiter() = default;

void SlotWaiter::start()
{
    waiting_ = true;
    misses_ = 0;
    freeSince_.invalidate();
    pollTimer_.start();
    limitTimer_.start();
    // The poll timer first fires after a full interval; this one goes out at once, yet still from
    // the event loop and not inside start().
    QTimer::singleShot(0, this, &SlotWaiter::poll);
}

void SlotWaiter::cancel() { finish(); }

void SlotWaiter::finish()
{
    waiting_ = false;
    pollTimer_.stop();
    limitTimer_.stop();
    // The sweep is cancelled but not deleted, since pollOver may have been called by that sweep's
    // own signal. The next poll replaces it.
    if (sweep_)
        sweep_->cancel();
    polling_ = false;
}

void SlotWaiter::poll()
{
    // Skips a tick while the previous poll still runs, and a queued first poll when the wait was
    // cancelled meanwhile.
    if (!waiting_ || polling_)
        return;
    polling_ = true;
    answered_ = false;
    sweep_ = std::make_unique<ResolvedSweep>(pollOptions(timing_));
    sweep_->addServer({server_.text(), server_.host, server_.port});
    connect(sweep_.get(), &ResolvedSweep::serverFinished, this, &SlotWaiter::serverFinished);
    connect(sweep_.get(), &ResolvedSweep::finished, this, &SlotWaiter::pollOver);
    sweep_->start();
}

void SlotWaiter::serverFinished(std::size_t server)
{
    const ServerOutcome outcome = sweep_->sweep()->takeOutcome(server);
    if (outcome.state != ServerOutcome::State::Answered)
        return;
    // Set before the comparison: an unchanged status emits nothing but still counts as an answer.
    answered_ = true;
    const SlotStatus status = statusOf(outcome);
    if (status_ == status)
        return;
    status_ = status;
    emit statusChanged(status);
}

void SlotWaiter::pollOver()
{
    polling_ = false;
    // A slot of statusChanged may have cancelled the wait during this poll.
    if (!waiting_)
        return;
    misses_ = answered_ ? 0 : misses_ + 1;
    if (answered_)
        noteFreeSlot();
    // With the defaults (poll 2 s, confirm 3 s), answers showing a free slot at about 0, 2 and 4 s
    // end the wait at the third.
    if (freeSince_.isValid() && freeSince_.elapsed() >= timing_.confirm.count()) {
        finish();
        emit slotFree(*status_);
    } else if (misses_ >= timing_.missesAllowed) {
        finish();
        emit ended(End::NoAnswer);
    }
}

void SlotWaiter::noteFreeSlot()
{
    // A full answer restarts the confirmation from nothing; further free answers leave the running
    // clock alone, so it measures from the first one.
    if (!status_->hasFreeSlot())
        freeSince_.invalidate();
    else if (!freeSince_.isValid())
        freeSince_.start();
}

QString waitingText(const QString& serverName, const SlotStatus& status)
{
    // The arguments go in with one call, so a "%2" inside a server's name is not taken for a
    // placeholder.
    return QStringLiteral("Waiting for a free slot on %1 (%2/%3)\u2026")
        .arg(serverName, QString::number(status.players), maximumText(status.maxPlayers));
}

QString waitEndedText(const QString& serverName, SlotWaiter::End why, const SlotTiming& timing)
{
    if (why == SlotWaiter::End::NoAnswer)
        return QStringLiteral("%1 stopped answering; no longer waiting for a free slot.")
            .arg(serverName);
    // The cast rounds down: 1800 s reads as 30 minutes, 150 s as 2 minutes, while 90 s gives 1 and
    // is told in seconds.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(timing.limit).count();
    return minutes >= 2 ? QStringLiteral("No slot came free on %1 within %2 minutes.")
                              .arg(serverName)
                              .arg(minutes)
                        : QStringLiteral("No slot came free on %1 within %2 seconds.")
                              .arg(serverName)
                              .arg(timing.limit.count());
}
