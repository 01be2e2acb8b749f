// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "support/HungNameServer.h"

#include <QElapsedTimer>

#include <optional>

namespace {

constexpr std::uint16_t kDnsPort = 53;
constexpr int kHeaderSize = 12;

// The question's name as dotted text, and where the question ends; nothing
// for a datagram that is not a query of one question.
struct Question {
    QString name;
    int end = 0;
};

std::optional<Question> questionOf(const QByteArray& datagram)
{
    if (datagram.size() < kHeaderSize || (datagram[2] & 0x80) != 0)
        return std::nullopt;
    Question question;
    QByteArray name;
    int at = kHeaderSize;
    while (at < datagram.size() && datagram[at] != 0) {
        const int length = static_cast<unsigned char>(datagram[at]);
        if (length > 63 || at + 1 + length > datagram.size())
            return std::nullopt;
        name += (name.isEmpty() ? QByteArray() : QByteArray(".")) + datagram.mid(at + 1, length);
        at += 1 + length;
    }
    question.end = at + 1 + 4;  // the root label, then its type and class
    if (question.end > datagram.size())
        return std::nullopt;
    question.name = QString::fromLatin1(name);
    return question;
}

}  // namespace

HungNameServer::HungNameServer() : socket_(kDnsPort) {}

void HungNameServer::collect(int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int left = std::max<int>(0, waitMs - int(clock.elapsed()));
        const std::optional<std::string> datagram =
            socket_.receive(std::chrono::milliseconds(left));
        if (!datagram)
            return;
        const QByteArray bytes(datagram->data(), qsizetype(datagram->size()));
        const std::optional<Question> question = questionOf(bytes);
        if (!question)
            continue;
        if (!names_.contains(question->name))
            names_ << question->name;
        unanswered_.push_back({bytes.left(question->end), socket_.lastSender()});
    }
}

bool HungNameServer::waitForQuery(const QString& name, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    collect(0);
    while (!names_.contains(name) && clock.elapsed() < timeoutMs)
        collect(50);
    return names_.contains(name);
}

QStringList HungNameServer::names(int waitMs)
{
    collect(waitMs);
    return names_;
}

void HungNameServer::answerAll(int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        collect(std::min<int>(50, waitMs));
        for (const Query& query : unanswered_)
            answer(query);
        unanswered_.clear();
    } while (clock.elapsed() < waitMs);
}

// The question sent back as a response (recursion available) saying that
// the name does not exist.
void HungNameServer::answer(const Query& query)
{
    QByteArray response = query.datagram;
    response[2] = char(0x80 | (response[2] & 0x79));  // a response, opcode and RD kept
    response[3] = char(0x80 | 3);                     // RA, NXDOMAIN
    for (int count = 6; count < kHeaderSize; ++count)
        response[count] = 0;  // no answer, authority or additional records
    socket_.sendTo(query.from, std::string_view(response.constData(), response.size()));
}
