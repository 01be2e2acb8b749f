// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyCounters.h"
#include "serverlist/ServerSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// One player of a server's reply. Names are the server's 8-bit bytes as
// they came; the window chooses how to read them. A number is there when
// the server sent one (a decimal integer of 32 bits), nothing otherwise.
// The five numbers share one byte saying which are known, where five
// std::optional<int> took 40 bytes: a full last list holds about a
// million players.
struct PlayerInfo {
    enum Number : quint8 { Frags, TimeMinutes, PingMs, TopColour, BottomColour, NumberCount };

    QByteArray name;
    QByteArray team;         // as sent; empty when none or not asked for
    bool spectator = false;  // listed as a spectator (only when asked for)

    std::optional<int> number(Number which) const
    {
        if (!(known_ & (1u << which)))
            return std::nullopt;
        return numbers_[which];
    }
    void setNumber(Number which, std::optional<int> value)
    {
        numbers_[which] = value.value_or(0);
        known_ = value ? quint8(known_ | (1u << which)) : quint8(known_ & ~(1u << which));
    }
    std::optional<int> frags() const { return number(Frags); }
    std::optional<int> timeMinutes() const { return number(TimeMinutes); }
    std::optional<int> pingMs() const { return number(PingMs); }
    std::optional<int> topColour() const { return number(TopColour); }
    std::optional<int> bottomColour() const { return number(BottomColour); }

private:
    quint8 known_ = 0;  // bit `Number` set: that number was sent
    std::array<int, NumberCount> numbers_{};
};

// A maximum of players as the main window's totals show it ("??" when
// unknown).
inline QString maximumText(const std::optional<int>& maximum)
{
    if (!maximum)
        return QString::fromLatin1(kUnknownMaximum.data(), qsizetype(kUnknownMaximum.size()));
    return QString::number(*maximum);
}

// What the browser knows of one server. `address` ("host:port") is the
// row's key: the address asked, "a.b.c.d:port" (a master's entry, or a
// given spelling once looked up), or the spelling itself when it could not
// be looked up. A later result with the same address replaces the earlier.
struct ServerRow {
    enum class State {
        Waiting,    // listed, no result yet
        Answered,   // a status reply came
        NoAnswer,   // every attempt timed out or failed
        NotStatus,  // something came that is not a status reply
    };

    QString address;
    State state = State::Waiting;
    QByteArray name;  // the hostname setting, 8-bit as sent
    QByteArray map;
    int players = 0;                // the count the main window shows
    std::optional<int> maxPlayers;  // the maximum it shows, when it shows a number
    int pingMs = 0;
    std::vector<PlayerInfo> playerList;
    bool own = false;  // from the user's address list; set by the browser, not the source
    // The server's settings (key, value) as it sent them, 8-bit.
    ServerSettings settings;
    int spectators = 0;  // spectators listed, not counted in players

    // The spellings given to the source (extraAddresses, refreshAlone)
    // that named this server, where they differ from `address`
    // ("localhost:27500" for "127.0.0.1:27500").
    QStringList spellings;

    bool answered() const { return state == State::Answered; }
    QString maximumText() const;
};

inline QString ServerRow::maximumText() const { return ::maximumText(maxPlayers); }

// How one master's list went, as the window names it.
struct MasterReport {
    QString master;  // "host:port" as asked
    int listed = 0;  // distinct servers it named
    QString error;   // empty when it answered; else why not ("timed out", ...)
    bool failed() const { return !error.isEmpty(); }
};

// Where the browser's servers come from: asks masters for their lists and
// the listed servers for their status, and reports the results as they
// arrive, inside the caller's event loop (no call blocks it).
//
// Results come in batches: each signal carries one or more elements, in
// the order they became known, and means for each element what a signal
// of its own would. A source batches what it has at hand in one turn of
// the event loop (a master's datagram, the replies read together); the
// window takes a batch in one go, so a large one costs it one insertion
// and one redraw instead of many.
//
// One refresh: serversListed names every distinct server once, as soon as
// it is known (from a master or from extraAddresses); serversAnswered
// carries each server's final row once; masterOutcome once per master,
// progress as servers finish (done of total listed so far), and finished
// last, also after stop(). refreshAlone asks some servers, in one go,
// whether or not a refresh runs, and reports them with serversAnswered
// alone. A row may come for an address not listed in this refresh
// (refreshAlone, or a source that lists and answers in one go); it then
// becomes a row of its own.
class ServerSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // masters and extraAddresses are "host:port"; a new refresh ends the
    // one running.
    virtual void refresh(const QStringList& masters, const QStringList& extraAddresses) = 0;
    // Asks these servers (however many) as one sweep from one socket.
    virtual void refreshAlone(const QStringList& addresses) = 0;
    // Ends what runs; results not yet in are dropped, finished follows.
    virtual void stop() = 0;

signals:
    // Servers newly known, in the order they became known; never empty.
    void serversListed(const QStringList& addresses);
    // Final rows, in the order they finished; never empty. A later row of
    // an address, in the same batch or a later one, replaces the earlier.
    void serversAnswered(const std::vector<ServerRow>& rows);
    void masterOutcome(const MasterReport& outcome);
    // The masters listed more servers than a refresh keeps: `kept` are
    // rows, the entries that named `leftOut` others were counted only.
    void serversCapped(qsizetype kept, qsizetype leftOut);
    void progress(int done, int total);
    void finished();
};
