// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwconnect/ClientConnection.h"

#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <string_view>

namespace qwconnect {
namespace {

using namespace std::chrono_literals;

// Joins a QuakeWorld server over UDP and holds the client's place there without playing. The
// constructor runs the whole handshake, so an object that exists has been accepted: challenge()
// fetches the number that join() sends back with the qport and the user info. From then on
// keepAlive() and leave() send sequenced packets, which draw their numbers from one shared
// counter.
constexpr std::string_view kOutOfBand{"\xFF\xFF\xFF\xFF", 4};
constexpr int kProtocolVersion = 28;
constexpr char kNop = 1;
// The string command "drop", with its terminating zero.
constexpr std::string_view kDropCommand{"\x04"
                                        "drop",
                                        6};
// With a wait of one second after each request, a silent server is given up after about three
// seconds.
constexpr int kAnswerTries = 3;
// A client that quits says so three times: the packets are not resent.
constexpr int kLeaveCopies = 3;

// True only if at least one byte follows the four header bytes, so callers may cut the text after
// the type byte without checking the length again.
bool isAnswer(const std::string& datagram, char type)
{
    return datagram.size() > kOutOfBand.size() && datagram.starts_with(kOutOfBand)
           && datagram[kOutOfBand.size()] == type;
}

// The server's text after the header, for a refusal message.
std::string printable(const std::string& datagram)
{
    std::string text;
    for (char c : datagram.substr(kOutOfBand.size() + 1))
        if (std::isprint(static_cast<unsigned char>(c)))
            text += c;
    return text;
}

// "c" is followed by the number (possibly negative), then further fields.
std::string challengeNumber(const std::string& answer)
{
    std::string digits;
    for (char c : answer.substr(kOutOfBand.size() + 1)) {
        // A minus counts only as the first character: "-123 x" gives "-123" and "12-3" gives "12".
        // An answer that starts with anything else gives an empty text.
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(digits.empty() && c == '-'))
            break;
        digits += c;
    }
    return digits;
}

// Writes the low byte first whatever the machine's own byte order, and drops bytes beyond the
// width: 27001 is 0x6979 and goes out in two bytes as 0x79, 0x69.
void putLittle(std::string& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace

// The base class is initialised before the members, so the message has read serverText before it
// is moved into serverText_.
JoinError::JoinError(Kind kind, std::string serverText)
    : std::runtime_error(kind == Kind::NoChallenge ? "no challenge from the server"
                         : kind == Kind::NoAnswer  ? "no answer to connect"
                                                   : "refused: " + serverText),
      kind_(kind),
      serverText_(std::move(serverText))
{
}

ClientConnection::ClientConnection(udppeer::UdpPeer peer, const std::string& userInfo, int qport)
    : peer_(std::move(peer)), qport_(qport)
{
    join(challenge(), userInfo);
}

std::string ClientConnection::challenge()
{
    for (int attempt = 0; attempt < kAnswerTries; ++attempt) {
        peer_.sendRetrying(std::string(kOutOfBand) + "getchallenge\n");
        // Other datagrams are read and dropped, and the full wait starts again after each; only a
        // wait that ends with nothing leads to the next request.
        while (auto answer = peer_.receive(1000ms)) {
            if (isAnswer(*answer, 'c'))
                return challengeNumber(*answer);
        }
    }
    throw JoinError(JoinError::Kind::NoChallenge, {});
}

void ClientConnection::join(const std::string& challenge, const std::string& userInfo)
{
    const std::string request = std::string(kOutOfBand) + "connect "
                                + std::to_string(kProtocolVersion) + " " + std::to_string(qport_)
                                + " " + challenge + " \"" + userInfo + "\"\n";
    // Sent once, unlike getchallenge. Datagrams that are neither an acceptance nor a refusal are
    // skipped, and the two seconds start again after each.
    peer_.sendRetrying(request);
    while (auto answer = peer_.receive(2000ms)) {
        if (isAnswer(*answer, 'j'))
            return;
        if (isAnswer(*answer, 'n'))
            throw JoinError(JoinError::Kind::Refused, printable(*answer));
    }
    throw JoinError(JoinError::Kind::NoAnswer, {});
}

std::string ClientConnection::sequencedPacket(std::string_view message)
{
    std::string packet;
    // Counted up before use, so the first packet is number 1. The header is 4 + 4 + 2 = 10 bytes,
    // and the message follows it directly.
    putLittle(packet, static_cast<std::uint32_t>(++sequence_), 4);
    putLittle(packet, 0, 4);  // nothing of the server's acknowledged
    putLittle(packet, static_cast<std::uint32_t>(qport_), 2);
    packet += message;
    return packet;
}

bool ClientConnection::keepAlive()
{
    const std::string packet = sequencedPacket(std::string_view(&kNop, 1));
    // A plain send: its error is the one that reports a closed port.
    if (::send(peer_.descriptor(), packet.data(), packet.size(), 0) < 0 && errno == ECONNREFUSED)
        return false;
    int error = 0;
    // Reads on until the peer reports an error of whatever kind; only ECONNREFUSED means a closed
    // port, and with another error the connection still counts as alive.
    while ((error = peer_.receiveError(0ms)) == 0) {
    }
    return error != ECONNREFUSED;
}

void ClientConnection::leave()
{
    // Each copy is built anew and so has a higher sequence number than the one before, instead of
    // being an exact repeat.
    for (int copy = 0; copy < kLeaveCopies; ++copy)
        peer_.sendRetrying(sequencedPacket(kDropCommand));
}

}  // namespace qwconnect
