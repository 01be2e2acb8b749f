// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/Inbox.h"

// Queues a socket's datagrams in the order read; bytes_ tracks their payload total across drain,
// take and clear, and take needs a non-empty inbox.
void Inbox::drain(DatagramSocket& socket)
{
    // Checked before each read, so the last datagram may carry the total past kMostBytes.
    while (bytes_ < kMostBytes) {
        const std::optional<DatagramSocket::Datagram> datagram = socket.read();
        if (!datagram)
            return;
        entries_.push_back(
            {datagram->from, std::string(datagram->bytes), datagram->tooLong, datagram->arrival});
        bytes_ += datagram->bytes.size();
    }
}

Inbox::Entry Inbox::take()
{
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    bytes_ -= entry.bytes.size();
    return entry;
}

void Inbox::clear()
{
    entries_.clear();
    bytes_ = 0;
}
