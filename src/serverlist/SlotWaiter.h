// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/GameAddress.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

class ResolvedSweep;

struct SlotTiming {
    std::chrono::milliseconds poll{2000};  // one status request each time
    std::chrono::seconds limit{30 * 60};   // then the wait ends
    int missesAllowed = 3;                 // polls in a row without an answer
    // A slot counts as free once the answers have shown it this long: a
    // server keeps the slot of a player who left for about two seconds
    // (mvdsv's zombietime) and refuses a join meanwhile as full.
    std::chrono::milliseconds confirm{3000};

    // The defaults, with BRANNIX_SLOT_POLL_MS and BRANNIX_SLOT_WAIT_S (whole
    // positive numbers) in place of poll and limit when they are set.
    static SlotTiming fromEnvironment();
};

// What the last answer said.
struct SlotStatus {
    QByteArray name;  // the server's hostname, 8-bit as sent
    int players = 0;
    std::optional<int> maxPlayers;  // nothing when the reply names no maximum

    bool hasFreeSlot() const { return maxPlayers && players < *maxPlayers; }
    friend bool operator==(const SlotStatus&, const SlotStatus&) = default;
};

// Waits for a free player's slot on one server: asks it for its status
// every poll (one request, through the engine's ResolvedSweep: the name is
// looked up off the event loop, one short sweep a poll) and reports each
// new count, until the players have been fewer than the maximum for the
// confirm time, the limit passes, or the server has not answered
// missesAllowed polls in a row.
//
// Every signal comes from the event loop; after cancel() none comes. A
// slot may call cancel() and must not delete the waiter (deleteLater may).
class SlotWaiter : public QObject {
    Q_OBJECT
public:
    enum class End { TimedOut, NoAnswer };

    explicit SlotWaiter(GameAddress server, SlotTiming timing = SlotTiming::fromEnvironment(),
                        QObject* parent = nullptr);
    ~SlotWaiter() override;

    // The first request leaves at once.
    void start();
    void cancel();
    bool isWaiting() const { return waiting_; }
    const std::optional<SlotStatus>& status() const { return status_; }

signals:
    // An answer that differs from the one before (the first one too).
    void statusChanged(const SlotStatus& status);
    // A player's slot is free: the wait is over.
    void slotFree(const SlotStatus& status);
    // The wait is over without a free slot.
    void ended(SlotWaiter::End why);

private:
    void poll();
    void serverFinished(std::size_t server);
    void pollOver();
    void noteFreeSlot();
    void finish();

    GameAddress server_;
    SlotTiming timing_;
    QTimer pollTimer_;
    QTimer limitTimer_;
    std::unique_ptr<ResolvedSweep> sweep_;
    std::optional<SlotStatus> status_;
    QElapsedTimer freeSince_;  // valid while the answers show a free slot
    bool answered_ = false;    // by the poll that runs
    bool polling_ = false;
    int misses_ = 0;
    bool waiting_ = false;
};

// "Waiting for a free slot on NAME (16/16)…" ("?" for an unknown maximum).
QString waitingText(const QString& serverName, const SlotStatus& status);
// Why the wait ended: "NAME stopped answering", "No slot came free on NAME
// within 30 minutes".
QString waitEndedText(const QString& serverName, SlotWaiter::End why, const SlotTiming& timing);
