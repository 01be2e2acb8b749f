#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""Writes the seed corpora of the fuzz targets into corpus/reply,
corpus/adrlist and corpus/master. The files are checked in; run this again only to change them.
Inputs of fuzz_reply hold up to four datagrams separated by FE FE FE FE."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = b"\xff\xff\xff\xff"
SEPARATOR = b"\xfe\xfe\xfe\xfe"


def datagram_limit():
    """The program's own limit on a reply datagram, from its one definition."""
    path = os.path.join(HERE, "..", "src", "query", "StatusExchange.h")
    with open(path, encoding="utf-8") as header:
        return int(re.search(r"kDatagramLimit = (\d+);", header.read()).group(1))


LIMIT = datagram_limit()


def settings(*pairs, header=HEADER + b"n"):
    return header + b"".join(b"\\" + k + b"\\" + v for k, v in pairs) + b"\n"


def player(uid, name, skin=b"base", colours=b"4 13", frags=0, time=0, ping=999):
    return b"%d %d %d %d \"%s\" \"%s\" %s\n" % (uid, frags, time, ping, name, skin, colours)


SAMPLE_SETTINGS = settings((b"hostname", b"My Srv"), (b"maxclients", b"16"), (b"map", b"e1m1"),
                           (b"timelimit", b"20"), (b"fraglimit", b"30"))
SAMPLE_PLAYERS = (b"3 12 45 50 \"Player\" \"base\" 4 13\n"
                  b"7 0 2 999 \"Big Guy\" \"\" 13 4\n")
SAMPLE = SAMPLE_SETTINGS + SAMPLE_PLAYERS

# A real server's answer (mvdsv 0.35 with ktx 1.42, two players), the
# fixture the tests and the benchmarks read too.
with open(os.path.join(HERE, "..", "tests", "support", "data", "mvdsv-2-players.bin"), "rb") as f:
    REAL_MVDSV = f.read()


def with_maxclients(value, players):
    return settings((b"hostname", b"Srv"), (b"maxclients", value), (b"map", b"dm4")) + b"".join(
        player(i + 1, b"P%d" % i) for i in range(players))


def split_reply(players, first):
    head = settings((b"maxclients", b"32"), (b"hostname", b"Split"), (b"map", b"dm6"),
                    (b"timelimit", b"20"), (b"fraglimit", b"50"))
    lines = [player(i + 1, b"Player_with_a_long_name_%d" % i, colours=b"8 10") for i in range(players)]
    return head + b"".join(lines[:first]) + SEPARATOR + HEADER + b"n" + b"".join(lines[first:])


def largest_reply():
    """60000 bytes: a settings line and 255 player lines, every counter and
    index at the top of its range but none beyond."""
    lines = [player(i + 1, b"N%03d" % i + b"x" * 150, skin=b"s" * 20, frags=i, time=i, ping=i)
             for i in range(255)]
    lines[-1] = lines[-1][:-1]  # 255 newlines in all
    players = b"".join(lines)
    head = settings((b"hostname", b"Largest"), (b"maxclients", b"255"), (b"map", b"e1m1"),
                    (b"timelimit", b"20"), (b"fraglimit", b"30"))[:-1]
    keys = []
    size = len(head) + 1 + len(players)
    n = 0
    while size + 2 * 3000 < LIMIT:
        pair = b"\\k%d\\" % n + b"v" * 2990
        keys.append(pair)
        size += len(pair)
        n += 1
    pad = LIMIT - size - 2
    keys.append(b"\\p\\" + b"w" * (pad - 1))
    reply = head + b"".join(keys) + b"\n" + players
    assert len(reply) == LIMIT and reply.count(b"\n") == 255, (len(reply), reply.count(b"\n"))
    return reply


REPLIES = {
    "real-mvdsv": REAL_MVDSV,
    "sample": SAMPLE,
    "print-header": HEADER + b"print\n" + SAMPLE[4:],
    "name-with-leading-space": SAMPLE_SETTINGS + player(3, b" A"),
    "empty-name": SAMPLE_SETTINGS + player(3, b""),
    "long-name": SAMPLE_SETTINGS + player(3, b"abcdefghijklmnopqrstuvwxyz"),
    "empty-skin": SAMPLE_SETTINGS + player(3, b"P", skin=b""),
    "colours": SAMPLE_SETTINGS + player(1, b"a", colours=b"4 4") + player(2, b"b", colours=b"13 4")
               + player(3, b"c", colours=b"13 13"),
    "no-final-newline": SAMPLE_SETTINGS[:-1],
    "prefix-keys": settings((b"hostnamex", b"H"), (b"maxclientsy", b"8"), (b"mapz", b"m")),
    "value-starting-with-map": settings((b"hostname", b"mapping arena"), (b"next", b"x")),
    "header-and-letter": HEADER + b"n",
    "backslash-in-first-player": SAMPLE_SETTINGS + player(3, b"a\\b"),
    "missing-closing-quote": SAMPLE_SETTINGS + b"3 12 45 50 \"Play 4 13\n" + player(4, b"x"),
    "status23-fields": SAMPLE_SETTINGS + b"3 12 45 50 \"Player\" \"base\" 4 13 \"\" \"team\"\n",
    "maxclients-16x": with_maxclients(b"16x", 2),
    "maxclients-abc": with_maxclients(b"abc", 2),
    "maxclients-negative": with_maxclients(b"-5", 2),
    "maxclients-hex": with_maxclients(b"$10", 16),
    "maxclients-huge": with_maxclients(b"99999999999", 1),
    "maxclients-without-value": settings((b"hostname", b"S")) [:-1] + b"\\maxclients\n" + player(1, b"a"),
    "no-maxclients": settings((b"hostname", b"S")) + player(1, b"a"),
    "full-16": with_maxclients(b"16", 16),
    "clamped-20-of-16": with_maxclients(b"16", 20),
    "empty-of-8": with_maxclients(b"8", 0),
    "zero-bytes": SAMPLE.replace(b"My Srv", b"My\x00Srv").replace(b"Player", b"Pl\x00yer"),
    "high-bytes": SAMPLE.replace(b"My Srv", bytes(range(128, 256))).replace(b"Player", b"\xc0\xe9\xff"),
    "split-32-players": split_reply(32, 21),
    "continuation-then-reply": split_reply(4, 2) + SEPARATOR + SAMPLE,
    "duplicate-datagram": SAMPLE + SEPARATOR + SAMPLE,
    "empty-then-reply": SEPARATOR + SAMPLE + SEPARATOR + REAL_MVDSV,
    # A continuation's header before any reply of the query: a reply of its
    # own with an empty settings line, which the next one continues.
    "continuation-without-reply": HEADER + b"n\n" + SAMPLE_PLAYERS + SEPARATOR + HEADER + b"n"
    + player(8, b"Next") + SEPARATOR + SEPARATOR + HEADER + b"n\n" + player(9, b"After empty"),
    "continuation-after-cut-settings": HEADER + b"n\\hostname\\Cut" + SEPARATOR + HEADER + b"n\n"
    + SAMPLE_PLAYERS,
    "limit-256-newlines": SAMPLE_SETTINGS + b"".join(player(i, b"p") for i in range(300)),
    "limit-only-newlines": HEADER + b"n" + b"\n" * 1000,
    "limit-settings-field": settings((b"hostname", b"h" * 7000), (b"map", b"e1m1")),
    "limit-first-player-in-field": SAMPLE_SETTINGS + b"1 0 0 0 \"" + b"n" * 7000 + b"\" \"b\" 1 2\n",
    "limit-player-token": SAMPLE_SETTINGS + player(1, b"n" * 7000),
    "limit-token-space": SAMPLE_SETTINGS + b"1" * 7000 + b" 0 0 0 \"a\" \"b\" 1 2\n",
    "limit-delimiter-offset": SAMPLE_SETTINGS + player(1, b"n" * 300) + player(2, b"ok"),
    "largest": largest_reply(),
    "over-limit": largest_reply() + b"\n" + player(256, b"beyond"),
}

ADDRESS_LISTS = {
    "crlf": b"localhost\r\nquake.example.net:27500\r\nqw.example.org\r\n",
    "lf": b"localhost\nzeta:27500\n",
    "cr": b"localhost\rzeta:27500\r",
    "mixed-endings": b"a\r\nb\nc\rd\n\re",
    "no-final-end": b"localhost\r\nlast:27001",
    "empty-lines": b"\r\n\r\n\n\r\rx\r\n",
    "zero-byte": b"localhost\r\nhidden\x00after:27500\r\n",
    "high-bytes": b"caf\xe9.example\r\n" + bytes(range(128, 256)) + b"\r\n",
    "one-long-line": b"h" * 5000 + b":27500\r\n",
    "many-lines": b"".join(b"server%d.example:%d\r\n" % (i, 27500 + i) for i in range(500)),
    "cr-at-end": b"x\r",
}


def master_entry(a, b, c, d, port):
    return bytes([a, b, c, d, port >> 8, port & 0xFF])


MASTER_HEADER = HEADER + b"d\n"
LOCAL_ENTRY = master_entry(127, 0, 0, 1, 27500)

MASTER_LISTS = {
    "one-server": MASTER_HEADER + LOCAL_ENTRY,
    "header-only": MASTER_HEADER,
    "no-prefix": b"d\n" + LOCAL_ENTRY + master_entry(10, 0, 0, 2, 27501),
    "odd-length": MASTER_HEADER + LOCAL_ENTRY + b"\x7f\x00\x00",
    "malformed-entries": MASTER_HEADER + master_entry(0, 0, 0, 0, 27500)
    + master_entry(127, 0, 0, 1, 0) + master_entry(224, 0, 0, 1, 27500)
    + master_entry(255, 255, 255, 255, 27500) + LOCAL_ENTRY,
    "repeated": MASTER_HEADER + LOCAL_ENTRY * 50,
    "many": MASTER_HEADER + b"".join(master_entry(10, 1, i >> 8, i & 0xFF, 27500 + i)
                                     for i in range(1000)),
    "status-reply": SAMPLE,
    "request": b"c\n\x00",
}


def write_all(folder, entries):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in entries.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write_all("reply", REPLIES)
    write_all("adrlist", ADDRESS_LISTS)
    write_all("master", MASTER_LISTS)
    open(os.path.join(HERE, "corpus", "adrlist", "empty"), "wb").close()
