#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# What hostile peers and large files cost the programs, each part in a
# network namespace of its own (unshare -n) with only loopback in it;
# needs root.
#
#   hostile   200 servers (one host, many ports) answering each request with
#             64 different datagrams of 60,000 bytes (bench/hostile_peers.py),
#             listed by a local master: the peak memory of brannix-query
#             --json -P (goal 96 MB) and of the Server Browser's refresh
#             (goal 160 MB).
#   adrlist   an address list of 5,000 servers of the peer farm, checked in
#             the browser after a refresh, with a limit of 1,024 open files:
#             every server answered, the descriptors held, the longest stall
#             of the event loop (goal 50 ms), the peak memory.
#   cap       a master listing 1,250,000 servers: the status line, the longest
#             stall while the 65,536 rows kept come in (goal 50 ms), the peak
#             memory.
#
#   scripts/bench_reliability.sh [part...]   (or scripts/bench.sh reliability)
#   BENCH_RUNS=N   runs of each (default 3)

set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
runs="${BENCH_RUNS:-3}"
. "$root/scripts/bench_servers.sh"
peers="$root/bench/hostile_peers.py"
readonly kHostileServers=200 kHostileFirstPort=40000 kListServers=5000 kCapEntries=1250000

enter() {
    trap stop_servers EXIT
    trap 'exit 130' INT TERM
    ip link set lo up
}

start_peers() {  # <dir> <name> <hostile_peers.py arguments...>
    local dir="$1" name="$2"; shift 2
    python3 "$peers" "$@" >"$dir/$name.log" 2>&1 &
    server_pids+=($!)
    for _ in $(seq 100); do
        grep -q '^ready' "$dir/$name.log" && return 0
        sleep 0.1
    done
    echo "error: $name: $(cat "$dir/$name.log")" >&2
    return 1
}

hostile_inside() {
    local dir="$1"
    enter
    start_peers "$dir" hostile servers "$kHostileFirstPort" "$kHostileServers"
    seq "$kHostileFirstPort" $(( kHostileFirstPort + kHostileServers - 1 )) \
        | sed 's/^/127.0.0.1:/' >"$dir/hostile.list"
    run_master "$dir" 27000 --list "$dir/hostile.list"
    for n in $(seq "$runs"); do
        /usr/bin/time -v -o "$dir/cli.$n.time" "$query" --master 127.0.0.1:27000 --json -P \
            >"$dir/cli.$n.json" 2>/dev/null || true
        echo "cli rss $(peak_rss_mb "$dir/cli.$n.time")" \
            "answered $(jq '[.[] | select(.status == "ok")] | length' "$dir/cli.$n.json")" \
            "truncated $(jq '[.[] | select(.truncated)] | length' "$dir/cli.$n.json")"
    done
    start_display "$dir" || return 0
    for n in $(seq "$runs"); do
        local line
        line=$(run_probe "$dir" "hostile.$n" 127.0.0.1:27000)
        echo "browser rss $(peak_rss_mb "$dir/probe.hostile.$n.time") $line"
    done
}

adrlist_inside() {
    local dir="$1"
    enter
    start_farms "$dir" "$kListServers" --min-delay 5 --max-delay 50
    cut -d' ' -f1 "$dir/expected.all" | sed 's/$/\r/' >"$dir/adrlist.txt"
    start_display "$dir" || return 0
    for n in $(seq "$runs"); do
        local line
        # The first refresh asks no master; then the box asks the list.
        line=$(ulimit -n 1024 && probe_adrlist="$dir/adrlist.txt" \
            run_probe "$dir" "adrlist.$n" "" BRANNIX_PROBE_ADDRESS_LIST=1)
        echo "browser rss $(peak_rss_mb "$dir/probe.adrlist.$n.time") $line"
    done
}

cap_inside() {
    local dir="$1"
    enter
    start_peers "$dir" master master 27000 "$kCapEntries"
    start_display "$dir" || return 0
    for n in $(seq "$runs"); do
        local line
        line=$(run_probe "$dir" "cap.$n" 127.0.0.1:27000 BRANNIX_PROBE_STATUS=1)
        echo "browser rss $(peak_rss_mb "$dir/probe.cap.$n.time") $(head -1 <<<"$line")" \
            "$(tail -1 <<<"$line")"
    done
}

if [ "${1:-}" = --inside ]; then
    part="$2"; shift 2
    "${part}_inside" "$@"
    exit
fi

parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(hostile adrlist cap)
prepare_bench brannix-peerfarm brannix-qwmaster brannix-query brannix-browser-probe
brannix_install_missing xvfb python3 jq
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "==> Hostile peers and large files, $runs runs each"
print_machine
# "<tool> word value ..." lines: the value after a word.
value() { awk -v w="$1" '{ for (i = 1; i < NF; ++i) if ($i == w) { print $(i + 1); exit } }'; }
for part in "${parts[@]}"; do
    mkdir -p "$work/$part"
    unshare -n "$0" --inside "$part" "$work/$part" >"$work/$part.lines"
    echo
    case "$part" in
    hostile)
        echo "### $kHostileServers hostile servers (64 datagrams of 60,000 bytes to each request)"
        echo
        echo "| Run | Program | Peak RSS (MB) (goal: 96 CLI, 160 browser) | Answered | Marked truncated |"
        echo "|---:|---|---:|---:|---:|"
        awk '{ n[$1]++; for (i = 2; i < NF; ++i) v[$i] = $(i + 1)
               printf "| %d | %s | %s | %s | %s |\n", n[$1], ($1 == "cli" ? "brannix-query --json -P" : "Server Browser"),
                   v["rss"], ($1 == "cli" ? v["answered"] : v["answered"] " of " v["of"]), ($1 == "cli" ? v["truncated"] : "—") }' \
            "$work/$part.lines" ;;
    adrlist)
        echo "### An address list of $kListServers servers, checked in the browser (limit of 1,024 open files)"
        echo
        echo "| Run | Answered | Until all answered (ms) | Longest stall (ms) (goal ≤ 50) | Most descriptors held | Peak RSS (MB) |"
        echo "|---:|---:|---:|---:|---:|---:|"
        awk '{ for (i = 2; i < NF; ++i) v[$i] = $(i + 1)
               printf "| %d | %s of %s | %s | %s | %s | %s |\n", NR, v["list-answered"], v["of"], v["list-end"], v["list-stall"], v["descriptors"], v["rss"] }' \
            "$work/$part.lines" | sed 's/ of [0-9]* | \([0-9.]*\) |/&/' ;;
    cap)
        echo "### A master listing $kCapEntries servers, in the browser"
        echo
        echo "| Run | Rows | Longest stall (ms) (goal ≤ 50) | Peak RSS (MB) | Status line |"
        echo "|---:|---:|---:|---:|---|"
        awk '{ for (i = 2; i < NF; ++i) v[$i] = $(i + 1); status = $0; sub(/.* status /, "", status)
               printf "| %d | %s | %s | %s | %s |\n", NR, v["of"], v["stall"], v["rss"], status }' "$work/$part.lines" ;;
    esac
done
