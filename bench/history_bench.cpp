// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser's history written through History, as the window will
// write it (scripts/bench.sh history): refreshes of generated servers
// given one after another from the caller's thread, whose event loop runs
// a 1 ms timer the whole time. The rows are made beforehand; each refresh
// given is a copy, as the window copies the rows it shows. At most two
// refreshes are given and not yet written, so that none is dropped.
// Prints one line of figures:
//   refreshes <n> servers <n> interval <s> seconds <s> per-refresh <ms>
//   record-call-max <ms> stall <ms> database <bytes> dropped <n>
//   kept <refreshes> day-query <ms> week-query <ms> sightings-query <ms>
// The stall is measured while the refreshes are written; the questions
// come after them.
//   brannix-history-bench <refreshes> <servers> <interval seconds> <folder>
#include "serverlist/History.h"

#include "bench/StallMeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kInFlight = 2;
constexpr int kMadeRefreshes = 16;  // told apart by their players and maps
const QByteArray kMaps[] = {"dm2", "dm3", "dm4", "dm6", "e1m2", "aerowalk", "ztndm3", "schloss"};

PlayerInfo generatedPlayer(int place)
{
    PlayerInfo player;
    player.name = "player" + QByteArray::number(place);
    const int numbers[PlayerInfo::NumberCount] = {3, 10, 25, 4, 2};
    for (int which = 0; which < PlayerInfo::NumberCount; ++which)
        player.setNumber(PlayerInfo::Number(which), numbers[which]);
    return player;
}

// Seven servers of ten empty, the others with 1-16 players that change at
// every refresh: what the public masters' lists look like.
std::vector<ServerRow> refreshRows(int servers, QRandomGenerator& random)
{
    std::vector<ServerRow> rows(static_cast<std::size_t>(servers));
    for (int n = 0; n < servers; ++n) {
        ServerRow& row = rows[std::size_t(n)];
        row.address = QStringLiteral("10.%1.%2.1:27500").arg(n / 256).arg(n % 256);
        row.state = ServerRow::State::Answered;
        row.name = "Generated server " + QByteArray::number(n);
        row.map = kMaps[(n + random.bounded(2)) % std::size(kMaps)];
        row.maxPlayers = 16;
        row.players = n % 10 < 7 ? 0 : int(random.bounded(1, 17));
        for (int p = 0; p < row.players; ++p)
            row.playerList.push_back(generatedPlayer(p));
    }
    return rows;
}

std::vector<Sighting> sightingsIn(const std::vector<ServerRow>& rows)
{
    std::vector<Sighting> sightings;
    for (const ServerRow& row : rows) {
        if (!row.playerList.empty() && sightings.size() < 5)
            sightings.push_back({row.address, row.playerList.front().name});
    }
    return sightings;
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s REFRESHES SERVERS INTERVAL_SECONDS FOLDER\n", argv[0]);
        return 2;
    }
    const int refreshes = args[1].toInt();
    const int servers = args[2].toInt();
    const qint64 interval = args[3].toLongLong();
    const QString file = QDir(args[4]).filePath(QLatin1String(kHistoryFile));

    QRandomGenerator random(1234);
    std::vector<std::vector<ServerRow>> made;
    for (int n = 0; n < kMadeRefreshes; ++n)
        made.push_back(refreshRows(servers, random));
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-interval * refreshes);
    auto history = std::make_unique<History>(file);
    StallMeter stall;
    QElapsedTimer clock;
    int given = 0;
    int written = 0;
    qint64 longestCall = 0;
    auto give = [&] {
        std::vector<ServerRow> rows = made[std::size_t(given % kMadeRefreshes)];
        std::vector<Sighting> sightings = sightingsIn(rows);
        QElapsedTimer call;
        call.start();
        history->record(start.addSecs(interval * given), std::move(rows), std::move(sightings));
        longestCall = std::max(longestCall, call.nsecsElapsed());
        ++given;
    };
    QObject::connect(history.get(), &History::failed, [](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QCoreApplication::exit(1);
    });
    // Then the window's questions, each timed from asking to its answer.
    QElapsedTimer asked;
    double dayMs = 0;
    double weekMs = 0;
    double sightingsMs = 0;
    const QDateTime end = start.addSecs(interval * refreshes);
    const QString busyServer = QStringLiteral("10.0.7.1:27500");
    auto ask = [&] {
        asked.start();
        history->askPlayers(busyServer, HistorySpan::Day, end);
    };
    double seconds = 0;
    double stallMs = 0;
    QObject::connect(history.get(), &History::recorded, [&] {
        if (++written == refreshes) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            stallMs = stall.longestMs();
            ask();
        } else if (given < refreshes)
            give();
    });
    QObject::connect(history.get(), &History::playersRead, [&](const QString&, HistorySpan span) {
        (span == HistorySpan::Day ? dayMs : weekMs) = double(asked.nsecsElapsed()) / 1e6;
        asked.start();
        if (span == HistorySpan::Day)
            history->askPlayers(busyServer, HistorySpan::Week, end);
        else
            history->askLastSightings();
    });
    QObject::connect(history.get(), &History::lastSightingsRead, [&] {
        sightingsMs = double(asked.nsecsElapsed()) / 1e6;
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, [&] {
        stall.start();
        clock.start();
        for (int n = 0; n < kInFlight && given < refreshes; ++n)
            give();
    });
    if (app.exec() != 0)
        return 1;
    const int dropped = history->droppedRecords();
    history.reset();  // closes the database: the log goes into the file
    const qint64 kept = std::min<qint64>(refreshes, kHistoryDays * 86400 / interval + 1);
    std::printf("refreshes %d servers %d interval %lld seconds %.1f per-refresh %.2f "
                "record-call-max %.3f stall %.2f database %lld dropped %d kept %lld "
                "day-query %.2f week-query %.2f sightings-query %.2f\n",
                refreshes, servers, static_cast<long long>(interval), seconds,
                seconds * 1000 / refreshes, double(longestCall) / 1e6, stallMs,
                static_cast<long long>(folderBytes(args[4])), dropped, static_cast<long long>(kept),
                dayMs, weekMs, sightingsMs);
    return 0;
}
