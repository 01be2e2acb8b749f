#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""Hostile peers on loopback for the reliability benchmark
(scripts/bench_reliability.sh). Prints "ready" once every socket is bound,
then serves until killed.

    hostile_peers.py servers FIRST_PORT COUNT
        COUNT servers on 127.0.0.1 that answer each status request with 64
        different datagrams of 60,000 bytes, shaped as a reply cut after
        each of them (3.8 MB a request).
    hostile_peers.py master PORT ENTRIES
        a master on 127.0.0.1:PORT answering each list request with ENTRIES
        distinct entries (127.x.y.z:27500, where nobody listens) in
        datagrams of 10,916 entries, the most one holds.
"""

import selectors
import socket
import sys

HEADER = b"\xff\xff\xff\xffn"
STATUS_REQUEST = b"\xff\xff\xff\xffstatus"
MOST_ENTRIES = 10916


def bound(port):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 << 20)
    s.bind(("127.0.0.1", port))
    return s


def hostile_reply():
    first = HEADER + b"\\hostname\\hostile\n1 0 0 0 \"" + b"x" * (60000 - 40)
    first = first[:60000]
    rests = [(HEADER + b"%d 0 0 0 \"" % i + bytes([65 + i % 26]) * 60000)[:60000] for i in range(1, 64)]
    return [first] + rests


def servers(first_port, count):
    reply = hostile_reply()
    selector = selectors.DefaultSelector()
    for i in range(count):
        selector.register(bound(first_port + i), selectors.EVENT_READ)
    print("ready", flush=True)
    while True:
        for key, _ in selector.select():
            try:
                data, sender = key.fileobj.recvfrom(64)
            except OSError:
                continue
            if data.startswith(STATUS_REQUEST):
                for datagram in reply:
                    try:
                        key.fileobj.sendto(datagram, sender)
                    except OSError:
                        pass


def entry(i):
    address = 0x7F010000 + i
    return address.to_bytes(4, "big") + (27500).to_bytes(2, "big")


def master(port, entries):
    datagrams = []
    for first in range(0, entries, MOST_ENTRIES):
        body = b"".join(entry(i) for i in range(first, min(entries, first + MOST_ENTRIES)))
        datagrams.append(b"\xff\xff\xff\xffd\n" + body)
    s = bound(port)
    print("ready", flush=True)
    while True:
        data, sender = s.recvfrom(64)
        if data.startswith(b"c"):
            for datagram in datagrams:
                s.sendto(datagram, sender)


if __name__ == "__main__":
    mode, first, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    (servers if mode == "servers" else master)(first, count)
