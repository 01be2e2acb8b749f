# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# What the many-server benchmarks share, sourced by them inside their
# network namespace: the 100 real servers (mvdsv + ktx, started by
# brannix-qwlocal), the packet loss on loopback, and the reading of each
# tool's JSON; outside it, the preparation and the namespaces. Expects
# $root, the tree, and $build, the binary folder of the "bench" preset.

readonly kServers="${BENCH_SERVERS:-100}" kFirstPort=28000 kReadyWithin=60 kLossPercent=10
qwlocal="$build/tools/qwlocal/brannix-qwlocal"
query="$build/brannix-query"

# Server i: every tenth has 32 players with long names, the rest 0 to 8.
players_of() { (( $1 % 10 == 0 )) && echo 32 || echo $(( ($1 - $1 / 10 - 1) % 9 )); }
port_of() { echo $(( kFirstPort + $1 )); }

# "host:port players" lines as one JSON object.
expected_json() { jq -R -n '[inputs | split(" ") | {(.[0]): (.[1] | tonumber)}] | add // {}' "$1"; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
range() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print (lo == hi ? lo : lo "–" hi) }'; }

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
    expected_json "$dir/expected.txt" >"$dir/expected.json"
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
# Another percentage replaces the one in force.
add_loss() {  # [percent, default kLossPercent]
    nft delete table inet brannix_loss 2>/dev/null || true
    nft -f - <<EOF
table inet brannix_loss {
    chain in {
        type filter hook input priority 0; policy accept;
        iifname "lo" meta l4proto udp counter
        iifname "lo" meta l4proto udp numgen random mod 100 < ${1:-$kLossPercent} counter drop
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
# (qstat lists a master it asked as a server of protocol qwm.)
readonly kQstatOk='map(select(.protocol == "qws" and .status == "online") | {address, players: (.players // [] | length)})'
readonly kCounts='[length, (map(.players) | add // 0), (map(select(.players == $want[0][.address])) | length)] | @tsv'

# <jq selection> <tool's JSON> <expected JSON>: servers answered, players,
# servers with every player, tab-separated.
counts_of() { jq -r --slurpfile want "$3" "$1 | $kCounts" "$2"; }

# GNU time's report: the peak resident memory in MB; the CPU time (user
# and system) in seconds.
peak_rss_mb() { awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$1"; }
cpu_seconds() { awk -F': ' '/(User|System) time \(seconds\)/ { s += $2 } END { printf "%.2f", s }' "$1"; }

# ---------------------------------------------------------------------------
# The 1,000 servers of the master benchmarks: the real ones above, 900 more
# from the peer farm, 200 of them silent, all listed by a local master.

readonly kFarmServers=900 kFarmFirstPort=30000 kFarmSeed=1 kFarmMaxDelayMs=250
peerfarm="$build/tools/peerfarm/brannix-peerfarm"
qwmaster="$build/tools/qwmaster/brannix-qwmaster"

# Server i of the 1,000 (0 to 99 real, then the farm's) is silent when
# i % 5 == 4: 20 real servers and 180 of the farm's, none of them split.
silent() { (( $1 % 5 == 4 )); }

# The local master: every server listed statically (none of them sends
# heartbeats), in datagrams of the given number of entries (qstat reads
# only the first datagram of a master's answer; "one" puts the whole list
# in one). Sets master_args.
master_command() {  # <dir> <port> <entries per datagram | one>
    local split=(--per-datagram "$3")
    [ -x "$qwmaster" ] || { echo "    no $qwmaster: qstat asks the servers from the list (-qws)" >&2; return 1; }
    [ "$3" = one ] && split=(--one-datagram)
    master_args=("$qwmaster" --port "$2" "${split[@]}" --list "$1/query.list")
}

# The masters read their standard input from a pipe this shell holds open
# (a job in the background would read /dev/null and stop at once).
launch_master() {  # <dir> <port> <command...>
    local dir="$1" port="$2" log="$1/master.$2.log"; shift 2
    [ -p "$dir/master.in" ] || { mkfifo "$dir/master.in"; exec 4<>"$dir/master.in"; }
    "$@" <"$dir/master.in" >"$log" 2>&1 &
    server_pids+=($!)
    for _ in $(seq 300); do
        grep -q '^ready' "$log" && return 0
        sleep 0.1
    done
    echo "    the local master on port $port did not start: $(head -3 "$log")" >&2
    return 1
}

start_master() {  # <dir> <port> <entries per datagram | one>
    master_command "$@" || return 1
    launch_master "$1" "$2" "${master_args[@]}"
}

start_farm() {
    local dir="$1"
    "$peerfarm" --first-port "$kFarmFirstPort" --count "$kFarmServers" --seed "$kFarmSeed" \
        --max-delay "$kFarmMaxDelayMs" --expected "$dir/farm.txt" --no-stdin >"$dir/farm.log" 2>&1 &
    server_pids+=($!)
    for _ in $(seq 100); do
        grep -q '^ready' "$dir/farm.log" && break
        sleep 0.1
    done
    grep -q '^ready' "$dir/farm.log" || { echo "error: peer farm: $(cat "$dir/farm.log")" >&2; return 1; }
    cut -d' ' -f1 "$dir/farm.txt" >>"$dir/query.list"
    awk '{ print "qws " $1 }' "$dir/farm.txt" >>"$dir/qstat.list"
    cut -d' ' -f1,2 "$dir/farm.txt" >>"$dir/expected.txt"
}

# Drops what is sent to the silent servers; the expected figures keep only
# the others.
silence() {
    local dir="$1" ports=() i=0
    : >"$dir/answering.txt"
    while read -r address players; do
        if silent "$i"; then ports+=("${address##*:}"); else echo "$address $players" >>"$dir/answering.txt"; fi
        i=$(( i + 1 ))
    done <"$dir/expected.txt"
    expected_json "$dir/answering.txt" >"$dir/expected.json"
    nft -f - <<EOF
table inet brannix_silent {
    chain in {
        type filter hook input priority -10; policy accept;
        iifname "lo" udp dport { $(IFS=,; echo "${ports[*]}") } drop
    }
}
EOF
    echo "    $(wc -l <"$dir/expected.txt") servers listed, ${#ports[@]} silent;" \
        "$(jq '[.[]] | add' "$dir/expected.json") players on the $(wc -l <"$dir/answering.txt") that answer" >&2
}


# ---------------------------------------------------------------------------
# The farm at scale: servers 0 to N-1 of one farm on 127.0.0.1, .2, ...,
# kScalePortsPerAddress ports each from kScaleFirstPort, served by as many
# processes as need be (one holds at most kScaleSlice sockets: the hard
# limit of open files here is 20,000), each with its timing log; then one
# local master per process, listing its servers.

readonly kScaleSlice=16384 kScaleFirstPort=30000 kScalePortsPerAddress=25000 kScaleMasterPort=27000

farm_pids=()
# Writes <dir>/farm.K.expected and <dir>/farm.K.timing for each process K,
# all expected lines in <dir>/expected.all; sets farm_processes.
start_farms() {  # <dir> <servers> <farm options...>
    local dir="$1" servers="$2" first=0 k=0; shift 2
    farm_processes=0
    while (( first < servers )); do
        local count=$(( servers - first < kScaleSlice ? servers - first : kScaleSlice ))
        "$peerfarm" --first-port "$kScaleFirstPort" --ports-per-address "$kScalePortsPerAddress" \
            --first-index "$first" --count "$count" --expected "$dir/farm.$k.expected" \
            --timing "$dir/farm.$k.timing" --no-stdin "$@" >"$dir/farm.$k.log" 2>&1 &
        server_pids+=($!); farm_pids+=($!)
        first=$(( first + count )); k=$(( k + 1 ))
    done
    farm_processes=$k
    for k in $(seq 0 $(( farm_processes - 1 ))); do
        for _ in $(seq 300); do
            grep -q '^ready' "$dir/farm.$k.log" && break
            kill -0 "${farm_pids[$k]}" 2>/dev/null || break
            sleep 0.1
        done
        grep -q '^ready' "$dir/farm.$k.log" || { echo "error: peer farm $k: $(cat "$dir/farm.$k.log")" >&2; return 1; }
    done
    cat "$dir"/farm.*.expected >"$dir/expected.all"
}

# A local master with the given options and --timing <dir>/master.<port>.timing.
run_master() {  # <dir> <port> <options...>
    local dir="$1" port="$2"; shift 2
    launch_master "$dir" "$port" "$qwmaster" --port "$port" --timing "$dir/master.$port.timing" "$@"
}

# One master per farm process, each listing that process's servers; sets
# masters (host:port words).
start_farm_masters() {  # <dir> <master options...>
    local dir="$1"; shift
    masters=()
    for k in $(seq 0 $(( farm_processes - 1 ))); do
        cut -d' ' -f1 "$dir/farm.$k.expected" >"$dir/master.$k.list"
        run_master "$dir" $(( kScaleMasterPort + k )) --list "$dir/master.$k.list" "$@" || return 1
        masters+=("127.0.0.1:$(( kScaleMasterPort + k ))")
    done
}

# An X display of its own (Xvfb); sets DISPLAY.
start_display() {  # <dir>
    local dir="$1"
    Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$dir/display" 2>"$dir/xvfb.log" &
    server_pids+=($!)
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    [ -s "$dir/display" ] || { echo "error: Xvfb: $(tail -1 "$dir/xvfb.log")" >&2; return 1; }
    export DISPLAY=":$(head -1 "$dir/display")"
}

# The browser probe (bench/browser_probe.cpp) once, in the real program's
# windows on the display, with BRANNIX_MASTERS naming the masters; GNU
# time's report goes to <dir>/probe.<tag>.time. Prints the probe's line.
probe="$build/bench/brannix-browser-probe"
run_probe() {  # <dir> <tag> <masters, comma-separated> [VARIABLE=value...]
    local dir="$1" tag="$2" masters="$3"; shift 3
    mkdir -p "$dir/app" "$dir/config" "$dir/runtime"
    chmod 700 "$dir/runtime"
    # An address list of the caller's (probe_adrlist), or one line: no
    # first-start note.
    if [ -n "${probe_adrlist:-}" ]; then cp "$probe_adrlist" "$dir/app/adrlist.txt"
    else printf 'localhost\r\n' >"$dir/app/adrlist.txt"; fi
    # A friends list of the caller's (probe_friends); the history is kept
    # in the data folder as the program keeps it.
    if [ -n "${probe_friends:-}" ]; then cp "$probe_friends" "$dir/app/friends.txt"; fi
    (cd "$dir/app" && env BRANNIX_MASTERS="$masters" XDG_CONFIG_HOME="$dir/config" \
        XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM=xcb "$@" \
        /usr/bin/time -v -o "$dir/probe.$tag.time" "$probe") 2>"$dir/probe.$tag.err"
}

# The namespace's UDP datagrams dropped for a full receive buffer, so far.
udp_rcvbuf_errors() {
    awk '$1 == "Udp:" { if (!n++) for (i = 1; i <= NF; ++i) f[$i] = i; else print $f["RcvbufErrors"] }' /proc/net/snmp
}

# The start inside a namespace: loopback up, the real servers started (and
# stopped on exit), network_name set for the table.
enter_network() {  # <clean | lossy> <folder>
    trap stop_servers EXIT
    trap 'exit 130' INT TERM
    ip link set lo up
    start_servers "$2"
    network_name="loopback"
    [ "$1" = lossy ] && network_name="loopback, ${kLossPercent}% UDP loss"
    true
}

# ---------------------------------------------------------------------------
# Outside the namespaces.

# Installs what the figures need, checks for root and builds the targets
# named in the bench preset.
prepare_bench() {  # <targets...>
    . "$root/scripts/deps.sh"
    brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" "${BRANNIX_SERVER_PACKAGES[@]}" \
        hyperfine qstat nftables time iproute2 jq util-linux
    [ "$(id -u)" -eq 0 ] || { echo "error: these figures need root (network namespaces)" >&2; exit 1; }
    echo "==> Building $* in $build"
    (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench --target "$@" >/dev/null)
}

print_machine() {
    lscpu | grep -E '^(Model name|CPU\(s\))' | sed 's/^/    /'
    echo "    memory: $(free -g | awk '/^Mem:/ { print $2 " GB" }'), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

# Runs "<script> --inside <network> <folder>" in a network namespace of its
# own for the clean and the lossy loopback; their table rows go to <rows>.
measure_networks() {  # <script> <work folder> <rows>
    for network in ${BENCH_NETWORKS:-clean lossy}; do
        mkdir "$2/$network"
        unshare -n "$1" --inside "$network" "$2/$network" >>"$3"
    done
}
