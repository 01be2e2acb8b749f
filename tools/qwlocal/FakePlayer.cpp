// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/FakePlayer.h"

#include "qwlocal/QwLocalError.h"

#include <cctype>
#include <chrono>

namespace qwlocal {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kOutOfBand{"\xFF\xFF\xFF\xFF", 4};
constexpr int kProtocolVersion = 28;
constexpr char kNop = 1;
constexpr int kAnswerTries = 3;

bool isAnswer(const std::string& datagram, char type)
{
    return datagram.size() > kOutOfBand.size() && datagram.starts_with(kOutOfBand)
           && datagram[kOutOfBand.size()] == type;
}

// The server's text after the header, for a rejection message.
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
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(digits.empty() && c == '-'))
            break;
        digits += c;
    }
    return digits;
}

void putLittle(std::string& out, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace

std::string userInfo(const PlayerSetup& player)
{
    return "\\name\\" + player.name + "\\skin\\" + player.skin + "\\topcolor\\"
           + std::to_string(player.topColor) + "\\bottomcolor\\"
           + std::to_string(player.bottomColor) + "\\rate\\25000";
}

FakePlayer::FakePlayer(uint16_t serverPort, const PlayerSetup& player, int qport)
    : peer_(asQwLocalError([serverPort] { return udppeer::UdpPeer::connectedTo(serverPort); })),
      player_(player),
      qport_(qport)
{
    join(challenge());
}

std::string FakePlayer::challenge()
{
    for (int attempt = 0; attempt < kAnswerTries; ++attempt) {
        peer_.sendRetrying(std::string(kOutOfBand) + "getchallenge\n");
        while (auto answer = peer_.receive(1000ms)) {
            if (isAnswer(*answer, 'c'))
                return challengeNumber(*answer);
        }
    }
    throw QwLocalError("player \"" + player_.name + "\" got no challenge from the server");
}

void FakePlayer::join(const std::string& challenge)
{
    const std::string request = std::string(kOutOfBand) + "connect "
                                + std::to_string(kProtocolVersion) + " " + std::to_string(qport_)
                                + " " + challenge + " \"" + userInfo(player_) + "\"\n";
    peer_.sendRetrying(request);
    while (auto answer = peer_.receive(2000ms)) {
        if (isAnswer(*answer, 'j'))
            return;
        if (isAnswer(*answer, 'n'))
            throw QwLocalError("player \"" + player_.name
                               + "\" was refused: " + printable(*answer));
    }
    throw QwLocalError("player \"" + player_.name + "\" got no answer to connect");
}

void FakePlayer::keepAlive()
{
    std::string packet;
    putLittle(packet, static_cast<uint32_t>(++sequence_), 4);
    putLittle(packet, 0, 4);  // nothing of the server's acknowledged
    putLittle(packet, static_cast<uint32_t>(qport_), 2);
    packet.push_back(kNop);
    peer_.sendRetrying(packet);
    peer_.drain();
}

}  // namespace qwlocal
