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

readonly kServers="${BENCH_SERVERS:-100}" kFirstPort=28000 kReadyWithin=60 kLossPercent=10
qwlocal="$build/tools/qwlocal/brannix-qwlocal"
query="$build/brannix-query"

# Server i: every tenth has 32 players with long names, the rest 0 to 8.
players_of() { (( $1 % 10 == 0 )) && echo 32 || echo $(( ($1 - $1 / 10 - 1) % 9 )); }
port_of() { echo $(( kFirstPort + $1 )); }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
range() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print (lo == hi ? lo : lo "–" hi) }'; }

# ---------------------------------------------------------------------------
# Inside a namespace: servers, measurements, one table row per tool.

server_pids=()
stop_servers() {
    [ ${#server_pids[@]} -eq 0 ] && return 0
    kill "${server_pids[@]}" 2>/dev/null || true
    wait "${server_pids[@]}" 2>/dev/null || true
    server_pids=()
}

start_servers() {
    local dir="$1" begin=$SECONDS begin_ns
    begin_ns=$(date +%s%N)
    : >"$dir/qstat.list"; : >"$dir/query.list"; : >"$dir/expected.txt"
    for i in $(seq 0 $(( kServers - 1 ))); do
        local n port max=8 names=()
        n=$(players_of "$i"); port=$(port_of "$i")
        (( n > 8 )) && { max=32; names=(--long-names); }
        "$qwlocal" --port "$port" --players "$n" --maxclients "$max" "${names[@]}" \
            --hostname "Bench $i" --no-stdin >"$dir/server.$i.log" 2>&1 &
        server_pids+=($!)
        echo "127.0.0.1:$port" >>"$dir/query.list"
        echo "qws 127.0.0.1:$port" >>"$dir/qstat.list"
        echo "127.0.0.1:$port $n" >>"$dir/expected.txt"
    done
    jq -R -n '[inputs | split(" ") | {(.[0]): (.[1] | tonumber)}] | add' "$dir/expected.txt" \
        >"$dir/expected.json"
    while :; do
        local ready
        ready=$(grep -l '^ready' "$dir"/server.*.log 2>/dev/null | wc -l)
        (( ready == kServers )) && break
        for i in "${!server_pids[@]}"; do
            kill -0 "${server_pids[$i]}" 2>/dev/null && continue
            grep -q '^ready' "$dir/server.$i.log" && continue
            echo "error: server $i did not start: $(cat "$dir/server.$i.log")" >&2; return 1
        done
        (( SECONDS - begin > kReadyWithin )) && {
            echo "error: only $ready of $kServers servers ready after ${kReadyWithin} s" >&2; return 1; }
        sleep 0.1
    done
    local true_players mvdsv_mb
    true_players=$(jq '[.[]] | add' "$dir/expected.json")
    mvdsv_mb=$(ps -o rss= --ppid "$(IFS=,; echo "${server_pids[*]}")" \
        | awk '{ s += $1 } END { printf "%.0f", s / 1024 }')
    echo "    $kServers servers with $true_players players ready in" \
        "$(( ($(date +%s%N) - begin_ns) / 1000000 )) ms; mvdsv resident: $mvdsv_mb MB in all" >&2
}

# Drops kLossPercent of the UDP datagrams that arrive on loopback, and
# counts them all, so the loss actually seen can be printed. On input, not
# output: a datagram dropped on output fails its send() with EPERM, which
# tells the sender what a lossy network never would.
add_loss() {
    nft -f - <<EOF
table inet brannix_loss {
    chain in {
        type filter hook input priority 0; policy accept;
        iifname "lo" meta l4proto udp counter
        iifname "lo" meta l4proto udp numgen random mod 100 < $kLossPercent counter drop
    }
}
EOF
}

loss_seen() {
    nft list chain inet brannix_loss in | awk '/packets/ {
        for (i = 1; i < NF; ++i) if ($i == "packets") n[++k] = $(i + 1) }
        END { if (n[1]) printf "    loopback dropped %d of %d UDP datagrams (%.1f%%)\n", n[2], n[1], 100 * n[2] / n[1] }' >&2
}

# jq programs over each tool's JSON: servers answered, players, servers whose
# every player was counted.
readonly kQueryOk='map(select(.status == "ok") | {address, players: (.players | length)})'
readonly kQstatOk='map(select(.status == "online") | {address, players: (.players // [] | length)})'
readonly kCounts='[length, (map(.players) | add // 0), (map(select(.players == $want[0][.address])) | length)] | @tsv'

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
        rss+=("$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$dir/time.txt")")
        local counts
        counts=$(jq -r --slurpfile want "$dir/expected.json" "$ok | $kCounts" "$dir/out.json")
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
    trap stop_servers EXIT
    trap 'exit 130' INT TERM
    ip link set lo up
    start_servers "$dir"
    [ "$network" = lossy ] && add_loss
    local name="loopback"
    [ "$network" = lossy ] && name="loopback, ${kLossPercent}% UDP loss"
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

. "$root/scripts/deps.sh"
brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" "${BRANNIX_SERVER_PACKAGES[@]}" \
    hyperfine qstat nftables time iproute2 jq util-linux
[ "$(id -u)" -eq 0 ] || { echo "error: the many-servers figures need root (network namespaces)" >&2; exit 1; }

echo "==> Building brannix-qwlocal and brannix-query in $build"
(cd "$root" && cmake --preset bench >/dev/null &&
    cmake --build --preset bench --target brannix-qwlocal brannix-query >/dev/null)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "==> Many servers: $kServers real servers, each tool $runs runs (hyperfine median; GNU time)"
lscpu | grep -E '^(Model name|CPU\(s\))' | sed 's/^/    /'
echo "    memory: $(free -g | awk '/^Mem:/ { print $2 " GB" }'), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
rows="$work/rows.md"
for network in clean lossy; do
    mkdir "$work/$network"
    unshare -n "$0" --inside "$network" "$work/$network" >>"$rows"
done
echo
echo "| Network | Tool | Wall clock, median (ms) | Peak RSS, median (MB) | Servers answered | Players counted | Servers with every player |"
echo "|---|---|---:|---:|---:|---:|---:|"
cat "$rows"
