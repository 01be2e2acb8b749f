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

# One refresh: the probe's figures, then the peak memory in MB.
refresh_once() {  # <dir> <run>
    echo "$(run_probe "$1" "$2" "127.0.0.1:$kMasterPort") rss $(peak_rss_mb "$1/probe.$2.time")"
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
    for n in $(seq "$runs"); do
        refresh_once "$dir" "$n"
    done
}

if [ "${1:-}" = --inside ]; then
    inside "$2"
    exit
fi

# ---------------------------------------------------------------------------
# Outside: packages, build, the namespace, the table.

prepare_bench brannix-qwlocal brannix-peerfarm brannix-qwmaster brannix-browser-probe
brannix_install_missing xvfb python3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "==> The Server Browser refreshing 1,000 servers from a local master: $kServers real," \
    "$kFarmServers from the peer farm, $runs runs (GNU time for the memory)"
print_machine
mkdir "$work/clean"
unshare -n "$0" --inside "$work/clean" >"$work/lines.txt"

# "<word> <figure> ..." lines: the median of the figure after a word.
figure() { awk -v w="$1" '$1 != "master" { for (i = 1; i < NF; ++i) if ($i == w) print $(i + 1) }' "$work/lines.txt" | median; }
spread() { awk -v w="$1" '$1 != "master" { for (i = 1; i < NF; ++i) if ($i == w) print $(i + 1) }' "$work/lines.txt" | range; }

read -r _ master_first master_last master_datagrams < <(grep '^master' "$work/lines.txt")
echo
echo "The master's list, to a plain client: first datagram after $master_first ms," \
    "the last ($master_datagrams) after $master_last ms."
echo
echo "| Step (ms after the browser opened; median, range of $runs runs) | Median | Range |"
echo "|---|---:|---:|"
for step in "first-row:the first row in the table" "first-answer:the first answered row" \
    "last-answer:the last answer" "stall:the longest stall of the event loop"; do
    printf '| %s | %s | %s |\n' "${step#*:}" "$(figure "${step%%:*}")" "$(spread "${step%%:*}")"
done
printf '| %s | %s | %s |\n' "peak memory, MB" "$(figure rss)" "$(spread rss)"
echo
echo "Servers answered: $(spread answered) of $(spread of) rows; players: $(spread players)."
