// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "bench/MadeUpSource.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

namespace {

constexpr std::uint32_t kSeed = 27500;
constexpr std::array<const char*, 8> kMaps = {"dm2",  "dm3",    "dm4",      "dm6",
                                              "e1m2", "ztndm3", "aerowalk", "schloss"};
constexpr std::array<const char*, 12> kSyllables = {"ra",  "ng", "er", "sa", "rge", "le",
                                                    "big", "gu", "y",  "qu", "ake", "\xe4\xed"};
constexpr std::array<int, 4> kMaxPlayers = {8, 16, 24, 32};

QByteArray madeUpWord(std::mt19937& random, int syllables)
{
    QByteArray word;
    for (int i = 0; i < syllables; ++i)
        word += kSyllables[random() % kSyllables.size()];
    return word;
}

// A name in the game's characters at times: gold brackets around a tag.
QByteArray madeUpName(std::mt19937& random, int index)
{
    QByteArray name;
    if (random() % 3 == 0)
        name += "\x10" + madeUpWord(random, 1) + "\x11 ";
    name += madeUpWord(random, 2 + int(random() % 3)) + ' ' + madeUpWord(random, 2);
    return name + " #" + QByteArray::number(index);
}

// Fixed by the index alone: of each hundred, 0 to 11 give no answer, 12 gives no status reply and
// 13 to 99 answer. Index 112 leaves 12, so it is NotStatus.
ServerRow::State madeUpState(int index)
{
    const int kind = index % 100;
    if (kind < 12)
        return ServerRow::State::NoAnswer;
    return kind == 12 ? ServerRow::State::NotStatus : ServerRow::State::Answered;
}

}  // namespace

MadeUpSource::MadeUpSource(int count) : count_(count)
{
    answerOrder_.resize(std::size_t(count));
    std::iota(answerOrder_.begin(), answerOrder_.end(), 0);
    // The fixed seed gives the same answer order in every run of a build, so that runs can be
    // compared.
    std::shuffle(answerOrder_.begin(), answerOrder_.end(), std::mt19937(kSeed));
    masterAnswer_.setSingleShot(true);
    masterAnswer_.setInterval(kMasterAnswerMs);
    // The end of the master's wait starts the batches; turn_ then repeats until stop().
    connect(&masterAnswer_, &QTimer::timeout, &turn_, qOverload<>(&QTimer::start));
    // An interval of 0 fires once a turn of the event loop, which lets painting and input in
    // between two batches.
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, [this] { nextBatch(); });
}

QByteArray MadeUpSource::madeUpFriends()
{
    QByteArray lines = "# made up for the benchmark\n*bigg*\n*quake*\n*rang*\n";
    // Each syllable is paired with each, itself included: 12 times 12 gives 144 lines after the
    // three rules.
    for (const char* first : kSyllables)
        for (const char* second : kSyllables)
            lines += QByteArray(first) + second + '\n';
    return lines;
}

QString MadeUpSource::address(int index)
{
    return QStringLiteral("127.%1.%2.%3:27500")
        .arg(index >> 16 & 255)
        .arg(index >> 8 & 255)
        .arg(index & 255);
}

ServerRow MadeUpSource::madeUpRow(int index)
{
    // A generator of its own for each index makes a row independent of the order in which rows are
    // asked for. Adding or moving a draw below changes all the values drawn after it.
    std::mt19937 random(kSeed ^ std::uint32_t(index));
    ServerRow row;
    row.address = address(index);
    row.state = madeUpState(index);
    if (!row.answered())
        return row;
    row.name = madeUpName(random, index);
    row.map = kMaps[random() % kMaps.size()];
    const int maxPlayers = kMaxPlayers[random() % kMaxPlayers.size()];
    row.maxPlayers = maxPlayers;
    // 45 draws in 100 leave the server empty; the others give 1 to maxPlayers, never more than the
    // server holds.
    row.players = random() % 100 < 45 ? 0 : 1 + int(random() % std::uint32_t(maxPlayers));
    row.pingMs = 5 + int(random() % 300);
    for (int i = 0; i < row.players; ++i) {
        PlayerInfo player;
        player.name = madeUpWord(random, 2 + int(random() % 3));
        player.setNumber(PlayerInfo::Frags, int(random() % 60));
        player.setNumber(PlayerInfo::TimeMinutes, int(random() % 40));
        // A player's ping is the server's plus 0 to 29, so it is never below the row's own.
        player.setNumber(PlayerInfo::PingMs, row.pingMs + int(random() % 30));
        player.setNumber(PlayerInfo::TopColour, int(random() % 14));
        player.setNumber(PlayerInfo::BottomColour, int(random() % 14));
        row.playerList.push_back(player);
    }
    return row;
}

void MadeUpSource::refresh(const QStringList&, const QStringList&)
{
    listed_ = 0;
    answered_ = 0;
    // Batches of an earlier refresh must not go on while the new one waits for its master;
    // nextBatch() would otherwise list at once from the counters just reset.
    turn_.stop();
    masterAnswer_.start();
}

void MadeUpSource::refreshAlone(const QStringList& addresses)
{
    std::vector<ServerRow> rows;
    for (const QString& address : addresses) {
        rows.push_back(madeUpRow(0));
        rows.back().address = address;
    }
    // Emitted from the event loop, after this call has returned. The lambda holds its own copy of
    // the rows, as the local vector is gone by then.
    QTimer::singleShot(0, this, [this, rows] { emit serversAnswered(rows); });
}

// Also the normal end of a refresh: nextBatch() calls it when no server is left, so finished() is
// emitted on both ways out.
void MadeUpSource::stop()
{
    masterAnswer_.stop();
    turn_.stop();
    emit finished();
}

void MadeUpSource::nextBatch()
{
    // All servers are listed before the first answer. With 1000 servers that is five turns of
    // listing (the last with 24), four of answers (the last with 232) and one more that stops.
    if (listed_ < count_)
        listSome();
    else if (answered_ < count_)
        answerSome();
    else
        stop();
}

void MadeUpSource::listSome()
{
    QStringList addresses;
    for (const int end = std::min(count_, listed_ + kListBatch); listed_ < end; ++listed_)
        addresses << address(listed_);
    emit serversListed(addresses);
    // True only for the batch that completes the list, so the master's outcome comes once a
    // refresh, after the last addresses.
    if (listed_ == count_)
        emit masterOutcome({QStringLiteral("127.0.0.1:27000"), count_, QString()});
    emit progress(0, listed_);
}

void MadeUpSource::answerSome()
{
    std::vector<ServerRow> rows;
    for (const int end = std::min(count_, answered_ + kAnswerBatch); answered_ < end; ++answered_)
        rows.push_back(madeUpRow(answerOrder_[std::size_t(answered_)]));
    emit serversAnswered(rows);
    emit progress(answered_, count_);
}
