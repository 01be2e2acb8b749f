#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Many servers side by side: 100 real mvdsv + ktx servers on 127.0.0.1 (one
# in ten with 32 long-named players, so its status reply comes in two
# datagrams; the others with 0 to 8 players), asked by brannix-query and by
# qstat (quakestat -qws) from the same list. Each tool runs BENCH_RUNS times
# under hyperfine for the wall clock, and as often again under GNU time for
# the peak resident memory and what it reported. Then the same with the
# loopback dropping 10% of UDP datagrams at random, both tools with three
# attempts.
#
# Each network is a namespace of its own (unshare -n) with only loopback in
# it: the servers' ports cannot clash with anything else on the machine and
# the packet loss stays inside. Needs root for the namespaces.
#   scripts/bench_many.sh                 (or scripts/bench.sh many)
#   BENCH_RUNS=20 scripts/bench_many.sh   runs per figure (default 10)
#   BENCH_SERVERS=60 scripts/bench_many.sh   servers started (default 100)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
runs="${BENCH_RUNS:-10}"

. "$root/scripts/bench_servers.sh"

# ---------------------------------------------------------------------------
# Inside a namespace: servers, measurements, one table row per tool.

# <label> <jq selection of answered servers> <command...>
measure() {
    local dir="$1" network="$2" label="$3" ok="$4"; shift 4
    local rss=() answered=() players=() exact=()
    hyperfine -N --runs "$runs" --warmup 1 --ignore-failure --style none \
        --export-json "$dir/hyperfine.json" -- "$*" >/dev/null 2>"$dir/hyperfine.log"
    local wall
    wall=$(jq '.results[0].median * 1000 | round' "$dir/hyperfine.json")
    for n in $(seq "$runs"); do
        /usr/bin/time -v -o "$dir/time.txt" "$@" >"$dir/out.json" 2>/dev/null || true
        rss+=("$(peak_rss_mb "$dir/time.txt")")
        local counts
        counts=$(counts_of "$ok" "$dir/out.json" "$dir/expected.json")
        answered+=("$(cut -f1 <<<"$counts")"); players+=("$(cut -f2 <<<"$counts")")
        exact+=("$(cut -f3 <<<"$counts")")
    done
    printf '| %s | %s | %s | %s | %s / %s | %s / %s | %s |\n' "$network" "$label" "$wall" \
        "$(printf '%s\n' "${rss[@]}" | median)" "$(printf '%s\n' "${answered[@]}" | range)" "$kServers" \
        "$(printf '%s\n' "${players[@]}" | range)" "$(jq '[.[]] | add' "$dir/expected.json")" \
        "$(printf '%s\n' "${exact[@]}" | range)"
}

inside() {
    local network="$1" dir="$2"
    enter_network "$network" "$dir"
    [ "$network" = lossy ] && add_loss
    local name="$network_name"
    measure "$dir" "$name" "quakestat -qws (3 attempts, 0.5 s apart)" "$kQstatOk" \
        quakestat -retry 3 -json -P -R -f "$dir/qstat.list"
    measure "$dir" "$name" "brannix-query (3 attempts, 1 s each)" "$kQueryOk" \
        "$query" --retries 2 --json -f "$dir/query.list"
    measure "$dir" "$name" "brannix-query (3 attempts, 0.5 s each)" "$kQueryOk" \
        "$query" --retries 2 --timeout 500 --json -f "$dir/query.list"
    [ "$network" = lossy ] && loss_seen
    true
}

if [ "${1:-}" = --inside ]; then
    inside "$2" "$3"
    exit
fi

# ---------------------------------------------------------------------------
# Outside: packages, build, one namespace per network, the table.

prepare_bench brannix-qwlocal brannix-query

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "==> Many servers: $kServers real servers, each tool $runs runs (hyperfine median; GNU time)"
print_machine
rows="$work/rows.md"
measure_networks "$0" "$work" "$rows"
echo
echo "| Network | Tool | Wall clock, median (ms) | Peak RSS, median (MB) | Servers answered | Players counted | Servers with every player |"
echo "|---|---|---:|---:|---:|---:|---:|"
cat "$rows"
