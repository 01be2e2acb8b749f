#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# The Server Browser's refresh of the 1,000 servers of the master benchmark
# (scripts/bench_masters.sh: 100 real mvdsv + ktx servers, 900 from the peer
# farm, 200 of the 1,000 silent), listed by one local master in datagrams
# of 244 entries, in the real program's windows on Xvfb. The probe
# (bench/browser_probe.cpp) opens the browser as its menu item does and
# reports, from that moment, reading the table through the view's model:
# the first row in the table, the first and the last answer (the row's
# first ping), and the longest gap between the
# ticks of a 1 ms timer (the longest stall of the event loop); GNU time
# reports the peak memory of the whole program. A plain client's round
# trip to the master is measured beside it.
#
# Goals: the first row within one round trip of the master's answer, no
# stall of 50 ms or more, peak memory under 64 MB.
#
# Each refresh ends with the history written (history.sqlite in the data
# folder, on its own thread) and the friends watched: the runs are made
# three times: with history off (a folder where its file would be), with
# history, and with history and a friends list that matches thousands of
# the players (every notice then goes to the status line: there is no
# session bus in the namespace). The history's rows are counted after.
#
# In a network namespace of its own (unshare -n) with only loopback in it;
# needs root.
#   scripts/bench_browser.sh                (or scripts/bench.sh browser)
#   BENCH_RUNS=10 scripts/bench_browser.sh  runs (default 5)

set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
runs="${BENCH_RUNS:-5}"

. "$root/scripts/bench_servers.sh"

readonly kMasterPort=27000 kPerDatagram=244

# The master's round trip as a plain client sees it: a list request, then
# its datagrams until none came for 100 ms; milliseconds to the first and
# to the last.
master_round_trip() {
    python3 - "$kMasterPort" <<'EOF'
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(0.1)
start = time.perf_counter()
s.sendto(b"c\n\0", ("127.0.0.1", int(sys.argv[1])))
times = []
try:
    while True:
        s.recv(65536)
        times.append(time.perf_counter())
except socket.timeout:
    pass
print(f"{(times[0] - start) * 1000:.2f} {(times[-1] - start) * 1000:.2f} {len(times)}")
EOF
}

# One refresh: the probe's figures, then the peak memory in MB. Each opens
# on no last list: the run before's would fill the table before it opens.
refresh_once() {  # <dir> <run>
    rm -f "$1/config/brannix/lastlist.txt"
    echo "$(run_probe "$1" "$2" "127.0.0.1:$kMasterPort" \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus) rss $(peak_rss_mb "$1/probe.$2.time")"
}

# A part that matches players of the peer farm ("Player 07 of ...") and of
# the real servers, and one name.
write_friends() {  # <file>
    printf '# the benchmark'"'"'s friends\n*player 0*\n*layer 1*\nPlayer 11\n' >"$1"
}

# The runs of one set, each line tagged with it, in a data folder of the
# set's own: "off" (a folder where history.sqlite would be: history off at
# the first refresh), "plain" (history), "friends" (history and friends).
refresh_runs() {  # <dir> <set>
    local n set_dir="$1/$2" probe_friends=""
    mkdir -p "$set_dir/app"
    [ "$2" != off ] || mkdir -p "$set_dir/app/history.sqlite"
    [ "$2" != friends ] || { write_friends "$set_dir/friends.txt"; probe_friends="$set_dir/friends.txt"; }
    for n in $(seq "$runs"); do
        echo "set $2 $(refresh_once "$set_dir" "$n")"
    done
}

inside() {
    local dir="$1"
    enter_network clean "$dir"
    start_farm "$dir"
    start_master "$dir" "$kMasterPort" "$kPerDatagram" || exit 1
    silence "$dir"
    start_display "$dir"
    echo "master $(master_round_trip)"
    refresh_once "$dir" 0 >/dev/null  # warms the caches
    local set
    for set in off plain friends; do
        refresh_runs "$dir" "$set"
    done
    echo "history $(sqlite3 "$dir/friends/app/history.sqlite" "SELECT (SELECT COUNT(*) FROM refreshes),
        (SELECT COUNT(*) FROM samples), (SELECT COUNT(*) FROM sightings)" | tr '|' ' ')"
}

if [ "${1:-}" = --inside ]; then
    inside "$2"
    exit
fi

# ---------------------------------------------------------------------------
# Outside: packages, build, the namespace, the table.

prepare_bench brannix-qwlocal brannix-peerfarm brannix-qwmaster brannix-browser-probe
brannix_install_missing xvfb python3 sqlite3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "==> The Server Browser refreshing 1,000 servers from a local master: $kServers real," \
    "$kFarmServers from the peer farm, $runs runs (GNU time for the memory)"
print_machine
mkdir "$work/clean"
unshare -n "$0" --inside "$work/clean" >"$work/lines.txt"

# "set <set> <word> <figure> ..." lines: the figures after a word in a set.
figures_of() { awk -v w="$1" -v s="$2" '$1 == "set" && $2 == s { for (i = 3; i < NF; ++i) if ($i == w) print $(i + 1) }' "$work/lines.txt"; }
figure() { figures_of "$1" "${2:-plain}" | median; }
spread() { figures_of "$1" "${2:-plain}" | range; }

read -r _ master_first master_last master_datagrams < <(grep '^master' "$work/lines.txt")
echo
echo "The master's list, to a plain client: first datagram after $master_first ms," \
    "the last ($master_datagrams) after $master_last ms."
echo
echo "| Step (ms after the browser opened; median and range of $runs runs) | History off | History | History and friends |"
echo "|---|---:|---:|---:|"
for step in "first-row:the first row in the table" "first-answer:the first answered row" \
    "last-answer:the last answer" "stall:the longest stall of the event loop" \
    "rss:peak memory, MB"; do
    printf '| %s |' "${step#*:}"
    for set in off plain friends; do
        printf ' %s (%s) |' "$(figure "${step%%:*}" "$set")" "$(spread "${step%%:*}" "$set")"
    done
    echo
done
echo
echo "Servers answered: $(spread answered) of $(spread of) rows; players: $(spread players)."
read -r _ refreshes samples sightings < <(grep '^history' "$work/lines.txt")
echo "History with friends after its runs: $refreshes refreshes, $samples server samples, $sightings sightings."
