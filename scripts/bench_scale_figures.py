#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""The figures of scripts/bench_scale.sh, from what the tools wrote: the
peer farm's timing log (ADDR:PORT ATTEMPT ARRIVAL_NS DEPARTURE_NS), the
master's (DEPARTURE_NS CLIENT NUMBER SERVER...), the farm's expected
servers (ADDR:PORT PLAYERS DELAY_MS answering|silent), brannix-query's
JSON and the browser probe's rows (ADDRESS PING). Only requests that
arrived between --from and --to (CLOCK_REALTIME nanoseconds) count, so
that one run's requests are told from another's.

  ping   --timing F... --from NS --to NS (--json F | --rows F)
  first  --timing F... --master F... --from NS --to NS
  floor  --expected F... --limit L --silent-ms MS
  stamp  OUT: copies standard input to OUT, then prints the CLOCK_REALTIME
         nanoseconds of the last bytes read
  run    OUT ERR COMMAND...: runs the command with its output and errors to
         those files and prints "wall MS cpu S", the CPU time (user and
         system) to the microsecond as the kernel reports it on wait4, which
         GNU time rounds to 10 ms (its peak memory would count this
         script's own before the exec: GNU time's is the one to take)
"""

import argparse
import json
import math
import os
import subprocess
import sys
import time


def fields(paths):
    """The words of every line of the files."""
    for path in paths:
        with open(path) as lines:
            for line in lines:
                yield line.split()


def requests(paths, start, end):
    """Each server's requests in the window, in the order they came."""
    by_server = {}
    for f in fields(paths):
        if len(f) == 4 and start <= int(f[2]) <= end:
            departure = None if f[3] == "-" else int(f[3])
            by_server.setdefault(f[0], []).append((int(f[1]), int(f[2]), departure))
    for served in by_server.values():
        served.sort(key=lambda r: r[1])
    return by_server


def quantile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, math.ceil(q * len(ordered)) - 1))]


def pings_of(args):
    """(address, ping in ms, attempt answered or None when not known)."""
    if args.json:
        with open(args.json) as f:
            for server in json.load(f):
                if server.get("status") == "ok" and server.get("ping_ms") is not None:
                    late = server.get("after_retry") or server.get("attempts", 1) > 1
                    yield server["address"], server["ping_ms"], None if late else 1
    else:
        with open(args.rows) as f:
            for line in f:
                address, ping = line.split()
                if ping != "-":
                    yield address, float(ping), 1


def ping(args):
    served = requests(args.timing, args.start, args.end)
    differences, left_out = [], 0
    for address, ping_ms, attempt in pings_of(args):
        mine = served.get(address, [])
        # Only a server asked once is matched for sure: its one request is
        # the one answered.
        if attempt is None or len(mine) != 1 or mine[0][2] is None:
            left_out += 1
            continue
        hold_ms = (mine[0][2] - mine[0][1]) / 1e6
        differences.append(abs(ping_ms - hold_ms))
    if not differences:
        print("compared 0 left-out %d" % left_out)
        return
    within = sum(d <= 1.0 for d in differences)
    print("compared %d left-out %d within-1ms %.2f median %.3f p99 %.3f max %.3f"
          % (len(differences), left_out, 100.0 * within / len(differences),
             quantile(differences, 0.5), quantile(differences, 0.99), max(differences)))


def listed_at(paths, start, end):
    """Each server's first listing in the window: the departure of its datagram."""
    first = {}
    for f in fields(paths):
        if len(f) >= 3 and start <= int(f[0]) <= end:
            for server in f[3:]:
                first.setdefault(server, int(f[0]))
    return first


def first(args):
    served = requests(args.timing, args.start, args.end)
    listed = listed_at(args.master, args.start, args.end)
    delays = [(served[s][0][1] - at) / 1e6 for s, at in listed.items() if s in served]
    if not delays:
        print("servers 0 of %d" % len(listed))
        return
    print("servers %d of %d median %.3f p99 %.3f max %.3f"
          % (len(delays), len(listed), quantile(delays, 0.5), quantile(delays, 0.99), max(delays)))


def floor(args):
    slots = [args.silent_ms if f[3] == "silent" else int(f[2]) for f in fields(args.expected)]
    print("%.3f" % (max(sum(slots) / args.limit, max(slots)) / 1000.0))


def stamp(args):
    """Copies standard input to a file and prints when the last server
    object came (not the closing bracket, which waits for the masters'
    further asks)."""
    last = time.time_ns()
    with open(args.out, "wb") as out:
        while True:
            chunk = os.read(sys.stdin.fileno(), 1 << 16)
            if not chunk:
                break
            if b'"address"' in chunk:
                last = time.time_ns()
            out.write(chunk)
    print(last)


def run(args):
    with open(args.out, "wb") as out, open(args.err, "wb") as err:
        start = time.monotonic_ns()
        child = subprocess.Popen(args.command, stdout=out, stderr=err)
        _, _, usage = os.wait4(child.pid, 0)
        wall_ms = (time.monotonic_ns() - start) / 1e6
    print("wall %.1f cpu %.4f" % (wall_ms, usage.ru_utime + usage.ru_stime))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parts = parser.add_subparsers(dest="part", required=True)
    for name in ("ping", "first"):
        part = parts.add_parser(name)
        part.add_argument("--timing", nargs="+", required=True)
        part.add_argument("--from", dest="start", type=int, required=True)
        part.add_argument("--to", dest="end", type=int, required=True)
    parts.choices["ping"].add_argument("--json")
    parts.choices["ping"].add_argument("--rows")
    parts.choices["first"].add_argument("--master", nargs="+", required=True)
    part = parts.add_parser("floor")
    part.add_argument("--expected", nargs="+", required=True)
    part.add_argument("--limit", type=int, required=True)
    part.add_argument("--silent-ms", type=int, required=True)
    parts.add_parser("stamp").add_argument("out")
    part = parts.add_parser("run")
    part.add_argument("out")
    part.add_argument("err")
    part.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    {"ping": ping, "first": first, "floor": floor, "stamp": stamp, "run": run}[args.part](args)


if __name__ == "__main__":
    main()
