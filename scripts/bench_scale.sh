#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# The many-server engine measured from outside, against made-up servers of
# the peer farm (tools/peerfarm) and local masters (tools/qwmaster), both
# logging times: the farm the kernel's receive time of every request and
# the departure of its reply, the master the departure of every list
# datagram with the servers it named (CLOCK_REALTIME, so the logs and the
# clients' clocks can be set side by side). Nothing here reads the
# engine's insides: only packets, the peers' logs, brannix-query's JSON and
# standard error, the browser's table as its view shows it
# (bench/browser_probe.cpp), GNU time and /proc. Each part runs in a
# network namespace of its own (unshare -n) with only loopback in it, so
# the farm may take every address of 127.0.0.0/8 and the loss stays inside;
# needs root.
#
#   ping    1,000 servers, all answering, with all 1,000 in flight: each
#           server's |ping - hold|, the hold being what the farm really held
#           the answered request (matched by the attempt; a server asked
#           more than once is left out, and counted), for brannix-query and
#           for the browser while it refreshes and the user sorts by Ping
#           and Players in turn.
#   first   305 servers (20-250 ms, all answering) from one master in 5
#           datagrams: from the datagram that listed a server leaving the
#           master to the server's first status request reaching the farm;
#           and from the start to the last server written (brannix-query)
#           or shown (the browser).
#   lists   a master alone with 250 servers in 5 datagrams, and
#           brannix-query --list run again and again at 10% and 30% loss each
#           way (nftables on loopback's input): runs with the whole list,
#           the mean share listed, the most requests the master saw in a run.
#   scale   1,000 / 10,000 / 65,536 servers, 14% silent, on 127.0.0.1 and
#           up (25,000 ports an address), one farm process and one master
#           for each 16,384: answered of answering, wall clock against the
#           floor of the in-flight limit, CPU per server, peak memory, the
#           namespace's UDP receive-buffer drops, --json -P against text,
#           qstat beside it at the same parallelism, and the browser
#           (answered, its longest stall, a user's sort and a filter
#           keystroke at the end, its peak memory).
#
#   scripts/bench_scale.sh [part...]     (or scripts/bench.sh scale [part...])
#   inflight 10,000 servers, 14% silent, brannix-query at several in-flight
#           limits, with the receive queue this machine grants and with the
#           one of Debian's default limit (BRANNIX_RECEIVE_BUFFER=212992):
#           wall clock against the floor, drops, peak memory; what the
#           default in-flight limit is chosen by.
#
#   BENCH_QUICK=1            fewer runs, sizes 1,000 and 10,000, 20 list runs
#   BENCH_RUNS=N             runs of ping and first (default 3)
#   BENCH_LIST_RUNS=N        runs at each loss (default 100)
#   BENCH_SIZES="1000 65536" sizes of the scale part
#   BENCH_QSTAT_MAX=N        largest size qstat is run at (default 10000: it
#                            sends a packet each 5 ms, 65,536 take it 6 min)
#   BENCH_KEEP=DIR           keeps each part's raw lines there
#   BENCH_INFLIGHT_SERVERS=N, BENCH_INFLIGHT_LIMITS="..."  the inflight part's size and limits

set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
quick="${BENCH_QUICK:-}"
runs="${BENCH_RUNS:-$([ -n "$quick" ] && echo 1 || echo 3)}"
list_runs="${BENCH_LIST_RUNS:-$([ -n "$quick" ] && echo 20 || echo 100)}"
sizes="${BENCH_SIZES:-$([ -n "$quick" ] && echo "1000 10000" || echo "1000 10000 65536")}"
qstat_max="${BENCH_QSTAT_MAX:-10000}"

. "$root/scripts/bench_servers.sh"

figures="$root/scripts/bench_scale_figures.py"
readonly kTimeoutMs=1000 kRetries=2 kSilentPercent=14 kPingServers=1000 kFirstServers=305
readonly kFirstPerDatagram=61 kListServers=250 kListPerDatagram=50
readonly kInFlightServers="${BENCH_INFLIGHT_SERVERS:-10000}" kInFlightLimits="${BENCH_INFLIGHT_LIMITS:-250 500 1000 2000 4000}"
timing_opts=(--timeout "$kTimeoutMs" --retries "$kRetries")

now_ns() { date +%s%N; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'; }
# The word after <word> in a line of "word value" pairs.
field() { awk -v w="$1" '{ for (i = 1; i < NF; ++i) if ($i == w) { print $(i + 1); exit } }'; }
# brannix-query's default number in flight, as --help states it.
default_in_flight() {
    "$query" --help | tr -s ' \n' ' ' | grep -oE -- '--in-flight <N> [^)]*\)' | grep -oE '[0-9]+\)' | tr -d ')'
}

enter() {  # <dir>
    trap stop_servers EXIT
    trap 'exit 130' INT TERM
    ip link set lo up
}

# ---------------------------------------------------------------------------
# Inside a namespace: each part prints "<tool> <word value>..." lines.

ping_inside() {
    local dir="$1"
    enter "$dir"
    start_farms "$dir" "$kPingServers"
    start_farm_masters "$dir"
    cut -d' ' -f1 "$dir/expected.all" >"$dir/list"
    for n in $(seq "$runs"); do
        local from to
        from=$(now_ns)
        "$query" --in-flight "$kPingServers" "${timing_opts[@]}" --json -f "$dir/list" \
            >"$dir/cli.$n.json" 2>/dev/null || true
        to=$(now_ns); sleep 0.5  # the farm writes its log once idle
        echo "cli $(python3 "$figures" ping --timing "$dir"/farm.*.timing --from "$from" --to "$to" --json "$dir/cli.$n.json")"
    done
    start_display "$dir" || return 0
    for n in $(seq "$runs"); do
        local line from to
        line=$(run_probe "$dir" "ping.$n" "$(IFS=,; echo "${masters[*]}")" BRANNIX_PROBE_CLICKS=6 \
            BRANNIX_PROBE_ROWS="$dir/rows.$n")
        to=$(now_ns); sleep 0.5
        from=$(field opened-ns <<<"$line")
        echo "browser $(python3 "$figures" ping --timing "$dir"/farm.*.timing --from "$from" --to "$to" --rows "$dir/rows.$n")"
    done
}

first_inside() {
    local dir="$1"
    enter "$dir"
    start_farms "$dir" "$kFirstServers"
    start_farm_masters "$dir" --per-datagram "$kFirstPerDatagram"
    for n in $(seq "$runs"); do
        local from to last
        from=$(now_ns)
        last=$("$query" --master "${masters[0]}" "${timing_opts[@]}" --json 2>/dev/null \
            | python3 "$figures" stamp "$dir/first.$n.json")
        to=$(now_ns); sleep 0.5
        echo "cli $(python3 "$figures" first --timing "$dir"/farm.*.timing --master "$dir"/master.*.timing \
            --from "$from" --to "$to") last $(ms_between "$from" "$last")" \
            "answered $(jq '[.[] | select(.status == "ok")] | length' "$dir/first.$n.json")"
    done
    start_display "$dir" || return 0
    for n in $(seq "$runs"); do
        local line from to
        line=$(run_probe "$dir" "first.$n" "${masters[0]}")
        to=$(now_ns); sleep 0.5
        from=$(field opened-ns <<<"$line")
        echo "browser $(python3 "$figures" first --timing "$dir"/farm.*.timing --master "$dir"/master.*.timing \
            --from "$from" --to "$to") last $(field last-answer <<<"$line") answered $(field answered <<<"$line")"
    done
}

lists_inside() {
    local dir="$1"
    enter "$dir"
    for i in $(seq 0 $(( kListServers - 1 ))); do
        echo "127.0.$(( 1 + i / 200 )).$(( 1 + i % 200 )):$(( 27500 + i ))"
    done >"$dir/listed"
    run_master "$dir" "$kScaleMasterPort" --list "$dir/listed" --per-datagram "$kListPerDatagram"
    local timing="$dir/master.$kScaleMasterPort.timing"
    for loss in 10 30; do
        add_loss "$loss"
        for n in $(seq "$list_runs"); do
            local before from to
            before=$(wc -l <"$timing"); from=$(now_ns)
            "$query" --master "127.0.0.1:$kScaleMasterPort" "${timing_opts[@]}" --list \
                >"$dir/out" 2>/dev/null || true
            to=$(now_ns)
            echo "loss $loss listed $(sort -u "$dir/out" | grep -cxFf "$dir/listed" || true)" \
                "requests $(tail -n +$(( before + 1 )) "$timing" | awk '$3 == 1' | wc -l)" \
                "ms $(ms_between "$from" "$to")"
        done
        loss_seen
    done
}

# <dir> <label> <counter of answered servers> <command...>: one run, one
# line: the wall clock and CPU from the kernel (wait4), the peak memory
# from GNU time.
scale_run() {
    local dir="$1" label="$2" count="$3"; shift 3
    local drops measured
    drops=$(udp_rcvbuf_errors)
    measured=$(python3 "$figures" run "$dir/$label.out" "$dir/$label.err" \
        /usr/bin/time -v -o "$dir/$label.time" "$@")
    echo "$label answered $("$count" "$dir/$label.out") $measured rss $(peak_rss_mb "$dir/$label.time")" \
        "drops $(( $(udp_rcvbuf_errors) - drops ))"
}
answered_json() { jq '[.[] | select(.status == "ok")] | length' "$1" 2>/dev/null || echo 0; }
answered_text() { awk '/^[^ ]/ && $2 != "timeout" && $2 != "error:" && $2 != "invalid:" { n++ } END { print n + 0 }' "$1"; }
answered_qstat() { jq '[.[] | select(.protocol == "qws" and .status == "online")] | length' "$1" 2>/dev/null || echo 0; }

inflight_inside() {
    local dir="$1"
    enter "$dir"
    start_farms "$dir" "$kInFlightServers" --silent-percent "$kSilentPercent"
    start_farm_masters "$dir"
    local from=()
    for m in "${masters[@]}"; do from+=(--master "$m"); done
    for limit in $kInFlightLimits; do
        local floor
        floor=$(python3 "$figures" floor --expected "$dir"/farm.*.expected --limit "$limit"             --silent-ms $(( kTimeoutMs * (kRetries + 1) )))
        for queue in default 212992; do
            local variables=()
            [ "$queue" = default ] || variables=(BRANNIX_RECEIVE_BUFFER="$queue")
            echo "limit $limit queue $queue floor $floor $(scale_run "$dir" "cli-$limit-$queue" \
                answered_json env "${variables[@]}" "$query" --in-flight "$limit" "${from[@]}" \
                "${timing_opts[@]}" --json)"
        done
    done
}

scale_inside() {
    local dir="$1" size="$2" limit
    enter "$dir"
    start_farms "$dir" "$size" --silent-percent "$kSilentPercent"
    start_farm_masters "$dir"
    limit=$(default_in_flight)
    echo "size $size answering $(grep -c ' answering$' "$dir/expected.all") in-flight ${limit:-unknown}" \
        "floor $([ -n "$limit" ] && python3 "$figures" floor --expected "$dir"/farm.*.expected \
            --limit "$limit" --silent-ms $(( kTimeoutMs * (kRetries + 1) )) || echo unknown)"
    local from=()
    for m in "${masters[@]}"; do from+=(--master "$m"); done
    scale_run "$dir" cli-json answered_json "$query" "${from[@]}" "${timing_opts[@]}" --json -P
    scale_run "$dir" cli-text answered_text "$query" "${from[@]}" "${timing_opts[@]}" -P
    if [ -n "$limit" ] && (( size <= qstat_max )); then
        awk '{ print "qws " $1 }' "$dir/expected.all" >"$dir/qstat.list"
        scale_run "$dir" qstat answered_qstat quakestat -maxsim "$limit" -retry $(( kRetries + 1 )) \
            -interval $(( kTimeoutMs / 1000 )) -json -f "$dir/qstat.list"
    fi
    start_display "$dir" || return 0
    local drops line
    drops=$(udp_rcvbuf_errors)
    line=$(run_probe "$dir" scale "$(IFS=,; echo "${masters[*]}")" BRANNIX_PROBE_ACTIONS=1)
    echo "browser $line cpu $(cpu_seconds "$dir/probe.scale.time") rss $(peak_rss_mb "$dir/probe.scale.time")" \
        "drops $(( $(udp_rcvbuf_errors) - drops ))"
}

if [ "${1:-}" = --inside ]; then
    part="$2"; shift 2
    "${part}_inside" "$@"
    exit
fi

# ---------------------------------------------------------------------------
# Outside: packages, build, a namespace per part and size, the tables.

parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(ping first lists scale)
for part in "${parts[@]}"; do
    case "$part" in ping | first | lists | scale | inflight) ;;
        *) echo "usage: $0 [ping | first | lists | scale | inflight]..." >&2; exit 2 ;; esac
done
prepare_bench brannix-peerfarm brannix-qwmaster brannix-query brannix-browser-probe
brannix_install_missing xvfb python3

work="$(mktemp -d)"
keep_lines() {
    [ -n "${BENCH_KEEP:-}" ] && mkdir -p "$BENCH_KEEP" && cp "$work"/*.lines "$BENCH_KEEP"/ 2>/dev/null
    rm -rf "$work"
}
trap keep_lines EXIT
echo "==> The engine from outside: brannix-query and the Server Browser against the peer farm and local masters"
print_machine
echo "    $("$query" --version 2>/dev/null | head -1), $(quakestat 2>&1 | grep -m1 -oE 'qstat version [0-9.]+' || echo qstat)"

inside() {  # <part> <folder> [args...]: the lines of one namespace
    mkdir -p "$2"
    unshare -n "$0" --inside "$1" "$2" "${@:3}"
}

# "<tool> word value ..." lines: the values after a word, one a line.
values() { awk -v t="$1" -v w="$2" '$1 == t { for (i = 2; i < NF; ++i) if ($i == w) print $(i + 1) }' "$3"; }
worst() { sort -g | tail -1; }
lowest() { sort -g | head -1; }
mean() { awk '{ s += $1; n++ } END { if (n) printf "%.1f", s / n }'; }

report_ping() {
    local lines="$work/ping.lines"
    inside ping "$work/ping" >"$lines"
    echo
    echo "### Ping: 1,000 servers, all answering, 1,000 in flight (brannix-query; the browser: its own limit)"
    echo
    echo "| Tool | Run | Compared | Left out (asked more than once) | \|ping − hold\| ≤ 1 ms (goal ≥ 99%) | Median (ms) | p99 (ms) | Max (ms) (goal ≤ 3 ms) |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|"
    awk '{ n[$1]++; printf "| %s | %d | %s | %s | %s%% | %s | %s | %s |\n", ($1 == "cli" ? "brannix-query --json" : "browser, sorting by Ping and Players"), n[$1], $3, $5, $7, $9, $11, $13 }' "$lines"
    grep -q '^browser' "$lines" || echo "(the browser: no display, not measured)"
    echo
    echo "The browser shows whole milliseconds: its |ping − hold| carries up to 1 ms of rounding."
}

report_first() {
    local lines="$work/first.lines"
    inside first "$work/first" >"$lines"
    echo
    echo "### First request: $kFirstServers servers, 20–250 ms, all answering, one master in 5 datagrams"
    echo
    echo "| Tool | Run | Servers | Datagram left the master → first request, median (ms) | p99 (ms) | Max (ms) (goal ≤ 1 ms in the CLI) | Start → last written / shown (ms) (goal ≤ 300) | Answered |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|"
    awk '{ n[$1]++; printf "| %s | %d | %s of %s | %s | %s | %s | %s | %s |\n", ($1 == "cli" ? "brannix-query --master --json" : "browser"), n[$1], $3, $5, $7, $9, $11, $13, $15 }' "$lines"
}

report_lists() {
    local lines="$work/lists.lines"
    inside lists "$work/lists" >"$lines" 2>"$work/lists.err"
    echo
    echo "### Master lists under loss: $kListServers servers in 5 datagrams, $list_runs runs of brannix-query --list at each loss"
    echo
    echo "| Loss each way | Runs with the whole list (goal ≥ 95 of 100 at 10%) | Mean share listed (goal ≥ 95% at 30%) | Runs with nothing | Most requests the master saw in a run (goal ≤ 5) | Median run (ms) |"
    echo "|---:|---:|---:|---:|---:|---:|"
    for loss in 10 30; do
        awk -v l="$loss" -v all="$kListServers" '$2 == l { n++; whole += ($4 == all); share += $4 / all; none += ($4 == 0); if ($6 > most) most = $6 }
            END { printf "| %d%% | %d of %d | %.1f%% | %d | %d |", l, whole, n, 100 * share / n, none, most }' "$lines"
        echo " $(awk -v l="$loss" '$2 == l { print $8 }' "$lines" | median) |"
    done
    sed 's/^ */    /' "$work/lists.err"
}

report_scale() {
    local lines="$work/scale.lines"
    : >"$lines"
    for size in $sizes; do
        inside scale "$work/scale.$size" "$size" | sed "s/^/$size /" >>"$lines"
    done
    echo
    echo "### Scale: ${sizes// /, } servers from local masters, ${kSilentPercent}% silent, $kTimeoutMs ms × $(( kRetries + 1 )) attempts"
    echo
    echo "| Servers | Tool | Answered of answering (goal: all) | Wall (s) | Floor (s), in flight | × floor (goal ≤ 1.1) | CPU (s) | CPU per server (µs) | Peak RSS (MB) (goal ≤ 256) | Receive-buffer drops (goal 0) |"
    echo "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|"
    awk '
        $2 == "size" { answering[$1] = $5; limit[$1] = $7; floor[$1] = $9; next }
        $2 == "browser" {
            for (i = 3; i < NF; ++i) v[$i] = $(i + 1)
            # The browser asks with the engine'"'"'s defaults, the in-flight limit
            # brannix-query'"'"'s --help names among them.
            wall = v["end"] / 1000
            ratio = floor[$1] + 0 > 0 ? sprintf("%.2f", wall / floor[$1]) : "—"
            printf "| %s | browser | %s of %s (%s rows) | %.2f | %s, %s | %s | %s | %.1f | %s | %s |\n", $1, v["answered"], answering[$1], v["of"], wall, floor[$1], limit[$1], ratio, v["cpu"], 1e6 * v["cpu"] / $1, v["rss"], v["drops"]
            next }
        { for (i = 3; i < NF; ++i) v[$i] = $(i + 1)
          wall = v["wall"] / 1000
          ratio = floor[$1] + 0 > 0 ? sprintf("%.2f", wall / floor[$1]) : "—"
          name = $2 == "cli-json" ? "brannix-query --json -P" : $2 == "cli-text" ? "brannix-query -P (text)" : "quakestat -maxsim " limit[$1]
          printf "| %s | %s | %s of %s | %.2f | %s, %s | %s | %s | %.1f | %s | %s |\n", $1, name, v["answered"], answering[$1], wall, floor[$1], limit[$1], ratio, v["cpu"], 1e6 * v["cpu"] / $1, v["rss"], v["drops"] }' "$lines"
    for size in $sizes; do
        (( size > qstat_max )) && echo "(qstat at $size: left out, BENCH_QSTAT_MAX=$qstat_max)"
    done
    echo
    echo "| Figure | Value | Goal |"
    echo "|---|---:|---|"
    local first_size last_size
    first_size=$(echo "$sizes" | awk '{ print $1 }'); last_size=$(echo "$sizes" | awk '{ print $NF }')
    awk -v a="$first_size" -v b="$last_size" '
        { for (i = 3; i < NF; ++i) v[$1, $2, $i] = $(i + 1) }
        $2 == "browser" { stall[$1] = v[$1, "browser", "stall"] }
        END {
            if (a != b && v[a, "cli-json", "cpu"] > 0)
                printf "| CPU per server, brannix-query --json -P, %s against %s servers | %.2f× | ≤ 1.2× |\n", b, a, (v[b, "cli-json", "cpu"] / b) / (v[a, "cli-json", "cpu"] / a)
            for (s in stall) printf "| browser, longest stall of the refresh, %s servers | %s ms | ≤ 50 ms |\n", s, stall[s]
            if (v[b, "browser", "sort"] != "")
                printf "| browser, a sort by Ping at %s rows | %s ms | ≤ 100 ms |\n| browser, a filter keystroke at %s rows | %s ms | ≤ 50 ms |\n", b, v[b, "browser", "sort"], b, v[b, "browser", "filter"]
            for (s in stall) if (v[s, "cli-text", "cpu"] > 0)
                printf "| --json -P CPU against text -P, %s servers | %.2f× | ≤ 1.3× |\n", s, v[s, "cli-json", "cpu"] / v[s, "cli-text", "cpu"]
        }' "$lines"
}

report_inflight() {
    local lines="$work/inflight.lines"
    inside inflight "$work/inflight" >"$lines"
    echo
    echo "### In flight: $kInFlightServers servers, 14% silent, brannix-query --json at each limit"
    echo
    echo "| In flight | Receive queue asked | Answered of answering | Wall (s) | Floor (s) | × floor | CPU (s) | Peak RSS (MB) | Receive-buffer drops |"
    echo "|---:|---|---:|---:|---:|---:|---:|---:|---:|"
    local answering
    answering=$(grep -c ' answering$' "$work/inflight/expected.all" 2>/dev/null || echo "?")
    awk -v answering="$answering" '{ for (i = 1; i < NF; ++i) v[$i] = $(i + 1)
        printf "| %s | %s | %s of %s | %.2f | %s | %.2f | %s | %s | %s |\n", v["limit"], (v["queue"] == "default" ? "4 MiB (this machine grants it)" : v["queue"] " bytes (Debian'"'"'s default limit)"),
            v["answered"], answering, v["wall"] / 1000, v["floor"], v["wall"] / 1000 / v["floor"], v["cpu"], v["rss"], v["drops"] }' "$lines"
}

for part in "${parts[@]}"; do
    "report_$part"
done
