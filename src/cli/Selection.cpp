// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/Selection.h"

#include <arpa/inet.h>

#include <algorithm>
#include <tuple>

namespace {

// Both sides are compared as decoded text, so the reading decides what matches. A player without a
// name counts as having an empty one.
bool hasPlayerNamed(const ReplyContent& reply, const QString& text, TextReading reading)
{
    return std::any_of(reply.playerFields.begin(), reply.playerFields.end(),
                       [&](const PlayerFields& fields) {
                           return readServerText(fields[NameField].value_or(""), reading)
                               .contains(text, Qt::CaseInsensitive);
                       });
}

// An address's place in numeric order; names that did not resolve after
// every number, by their text.
std::tuple<bool, quint32, quint16, QString> addressOrder(const ServerResult& result)
{
    in_addr address{};
    if (!result.port || ::inet_aton(result.host.toLatin1().constData(), &address) == 0)
        return {true, 0, 0, result.address};
    return {false, ntohl(address.s_addr), *result.port, QString()};
}

bool answered(const ServerResult& result) { return result.status == ServerResult::Status::Ok; }

// Less is called only when both servers answered, so it may dereference their replies. Two
// unanswered servers compare as equal in both directions, and the stable sort then leaves them in
// the order given.
template <typename Less>
void sortAnsweredFirst(std::vector<ServerResult>& results, Less less)
{
    std::stable_sort(results.begin(), results.end(),
                     [&](const ServerResult& a, const ServerResult& b) {
                         if (answered(a) != answered(b))
                             return answered(a);
                         return answered(a) && less(a, b);
                     });
}

}  // namespace

// The match is exact, case included: "Players" yields nothing.
std::optional<Selection::SortKey> sortKeyNamed(const QString& name)
{
    using Key = Selection::SortKey;
    if (name == u"players")
        return Key::Players;
    if (name == u"ping")
        return Key::Ping;
    if (name == u"name")
        return Key::Name;
    if (name == u"address")
        return Key::Address;
    return std::nullopt;
}

bool isSelected(const ServerResult& result, const Selection& selection)
{
    if (!selection.filters())
        return true;
    // Applies to both filters: a text to find also demands a player, so failed and empty servers
    // drop out before any name is read.
    if (!answered(result) || !result.reply || result.reply->players == 0)
        return false;
    return selection.find.isEmpty()
           || hasPlayerNamed(*result.reply, selection.find, selection.reading);
}

void sortResults(std::vector<ServerResult>& results, Selection::SortKey key, TextReading reading)
{
    switch (key) {
    case Selection::SortKey::Players:
        // Greater-than puts the largest count first; the other keys sort ascending.
        sortAnsweredFirst(results, [](const ServerResult& a, const ServerResult& b) {
            return a.reply->players > b.reply->players;
        });
        return;
    case Selection::SortKey::Ping:
        sortAnsweredFirst(results, [](const ServerResult& a, const ServerResult& b) {
            return a.pingMs.value_or(0) < b.pingMs.value_or(0);
        });
        return;
    case Selection::SortKey::Name:
        // Names are decoded at each comparison, so their order follows the characters shown and
        // not the bytes sent.
        sortAnsweredFirst(results, [reading](const ServerResult& a, const ServerResult& b) {
            return readServerText(a.reply->name.value_or(""), reading)
                       .compare(readServerText(b.reply->name.value_or(""), reading),
                                Qt::CaseInsensitive)
                   < 0;
        });
        return;
    case Selection::SortKey::Address:
        // Not split by answered or not: a server that timed out keeps its numeric place among the
        // others.
        std::stable_sort(results.begin(), results.end(),
                         [](const ServerResult& a, const ServerResult& b) {
                             return addressOrder(a) < addressOrder(b);
                         });
        return;
    }
}

QByteArray listLine(const ServerResult& result)
{
    // Servers that timed out or sent something other than a status reply are still listed, since
    // their address is known. ReportRun::add takes an empty line as the sign to complain about the
    // address.
    const bool namesAServer = result.status != ServerResult::Status::Invalid
                              && result.status != ServerResult::Status::Error
                              && !result.host.isEmpty() && result.port;
    if (!namesAServer)
        return {};
    return (result.host + u':' + QString::number(*result.port) + u'\n').toLatin1();
}
