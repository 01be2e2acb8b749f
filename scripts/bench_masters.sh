#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# A thousand servers from one local master, side by side: 100 real mvdsv +
# ktx servers (one in ten with 32 long-named players, so its reply comes in
# two datagrams) and 900 made-up ones from brannix-peerfarm (answering after
# 20 to 250 ms, one in ten split), 200 of the 1,000 silent (nftables drops
# what is sent to their ports). qstat (quakestat -qwm, or -qws from the list
# when there is no local master) and brannix-query, each at its default
# number of queries in flight and with all 1,000 in flight, three attempts
# 1 s apart. Then the same with 10% of the UDP datagrams dropped.
#
# Each run goes under GNU time (peak memory, what the tool reported) inside
# hyperfine (wall clock); the figures are medians and ranges over BENCH_RUNS
# runs (BENCH_SLOW_RUNS for qstat at its default of 20 in flight, which
# takes about a minute a run). The floor is what no tool can beat: a silent server's three
# attempts of 1 s, or the slowest answer when that is longer.
#
# Each network is a namespace of its own (unshare -n) with only loopback in
# it; needs root.
#   scripts/bench_masters.sh                (or scripts/bench.sh masters)
#   BENCH_RUNS=10 scripts/bench_masters.sh  runs per figure (default 5)
#   BENCH_SLOW_RUNS=5 ...                   runs of qstat at 20 in flight (default 3)
#   BENCH_NETWORKS=lossy ...                only these networks (default "clean lossy")
#   BENCH_TOOLS=ours ...                    only brannix-query's rows (default: both tools)

# One measured run: hyperfine starts this, it becomes GNU time.
if [ "${1:-}" = --once ]; then
    prefix=$(mktemp -p "$2" run.XXXXXX)
    shift 2
    exec /usr/bin/time -v -o "$prefix.time" "$@" >"$prefix.json" 2>"$prefix.err"
fi

set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
runs="${BENCH_RUNS:-5}"
slow_runs="${BENCH_SLOW_RUNS:-3}"

. "$root/scripts/bench_servers.sh"

# The master on kMasterPort answers in one datagram (for qstat), the one
# on kSplitMasterPort in datagrams of 100 entries.
readonly kMasterPort=27000 kSplitMasterPort=27001 kAttempts=3 kAttemptMs=1000 kAllInFlight=1000
readonly kFloorMs=$(( kAttempts * kAttemptMs > kFarmMaxDelayMs ? kAttempts * kAttemptMs : kFarmMaxDelayMs ))

# ---------------------------------------------------------------------------
# Inside a namespace.

# Where brannix-query takes the servers from: the master once it can ask one.
our_source() {  # <dir> [master port]
    if [ "$use_master" = yes ] && "$query" --help | grep -q -- '--master'; then
        echo --master "127.0.0.1:${2:-$kMasterPort}"
    else
        echo -f "$1/query.list"
    fi
}

ours() {  # <dir> <in flight> [master port]
    echo "$query" --retries $(( kAttempts - 1 )) --timeout "$kAttemptMs" --in-flight "$2" --json \
        "$(our_source "$1" "${3:-}")"
}

theirs() {  # <dir> [qstat options...]
    local dir="$1"; shift
    local source=(-f "$dir/qstat.list")
    [ "$use_master" = yes ] && source=(-qwm "127.0.0.1:$kMasterPort")
    echo quakestat -retry "$kAttempts" -interval $(( kAttemptMs / 1000 )) "$@" -json -P "${source[@]}"
}

# <dir> <network> <tool> <in flight> <jq selection of answered servers> <command...>
measure() {
    local dir="$1" network="$2" label="$3" in_flight="$4" ok="$5"; shift 5
    local runs_dir rss=() answered=() players=() exact=()
    runs_dir=$(mktemp -d -p "$dir" runs.XXXXXX)
    hyperfine -N --runs "$runs" --ignore-failure --style none --export-json "$runs_dir/hyperfine.json" \
        -- "$0 --once $runs_dir $*" >/dev/null 2>"$runs_dir/hyperfine.log"
    for run in "$runs_dir"/run.*.json; do
        local counts
        counts=$(counts_of "$ok" "$run" "$dir/expected.json")
        rss+=("$(peak_rss_mb "${run%.json}.time")")
        answered+=("$(cut -f1 <<<"$counts")"); players+=("$(cut -f2 <<<"$counts")")
        exact+=("$(cut -f3 <<<"$counts")")
    done
    local wall
    wall=$(jq '.results[0].median * 1000 | round' "$runs_dir/hyperfine.json")
    local ratio
    ratio=$(awk -v w="$wall" -v f="$kFloorMs" 'BEGIN { printf "%.2f", w / f }')
    # The share of the answered servers with every player, in the worst run.
    local worst
    worst=$(paste <(printf '%s\n' "${exact[@]}") <(printf '%s\n' "${answered[@]}") |
        awk '{ share = $2 ? 100 * $1 / $2 : 0; if (NR == 1 || share < low) low = share }
             END { printf "%.1f", low }')
    printf '| %s | %s | %s | %s | %s | %s | %s / %s | %s / %s | %s | %s |\n' "$network" "$label" \
        "$in_flight" "$wall" "$ratio" "$(printf '%s\n' "${rss[@]}" | median)" \
        "$(printf '%s\n' "${answered[@]}" | range)" "$(wc -l <"$dir/answering.txt")" \
        "$(printf '%s\n' "${players[@]}" | range)" "$(jq '[.[]] | add' "$dir/expected.json")" \
        "$(printf '%s\n' "${exact[@]}" | range)" "$worst"
}

inside() {
    local network="$1" dir="$2"
    enter_network "$network" "$dir"
    start_farm "$dir"
    use_master=no
    start_master "$dir" "$kMasterPort" one && use_master=yes
    silence "$dir"
    [ "$network" = lossy ] && add_loss
    local name="$network_name" tool="quakestat -qws"
    [ "$use_master" = yes ] && tool="quakestat -qwm"
    # shellcheck disable=SC2046  # the commands are words on purpose
    {
        if [ "${BENCH_TOOLS:-both}" != ours ]; then
            runs="$slow_runs" measure "$dir" "$name" "$tool" "default (20)" "$kQstatOk" $(theirs "$dir")
            measure "$dir" "$name" "$tool" "$kAllInFlight" "$kQstatOk" $(theirs "$dir" -maxsim "$kAllInFlight")
        fi
        local ours_label
        ours_label="brannix-query $(our_source "$dir" | cut -d' ' -f1)"
        local default
        # Our default, as --help states it (its lines joined).
        default=$("$query" --help | tr -s ' \n' ' ' | grep -oE -- '--in-flight <N> [^)]*\)' | grep -oE '[0-9]+\)' | tr -d ')')
        if [ "$default" != "$kAllInFlight" ]; then
            measure "$dir" "$name" "$ours_label" "default ($default)" "$kQueryOk" $(ours "$dir" "$default")
            measure "$dir" "$name" "$ours_label" "$kAllInFlight" "$kQueryOk" $(ours "$dir" "$kAllInFlight")
        else
            measure "$dir" "$name" "$ours_label" "128" "$kQueryOk" $(ours "$dir" 128)
            measure "$dir" "$name" "$ours_label" "default ($kAllInFlight)" "$kQueryOk" $(ours "$dir" "$kAllInFlight")
        fi
        if [ "$ours_label" = "brannix-query --master" ] && start_master "$dir" "$kSplitMasterPort" 100; then
            measure "$dir" "$name" "$ours_label (list in 10 datagrams)" "$kAllInFlight" "$kQueryOk" \
                $(ours "$dir" "$kAllInFlight" "$kSplitMasterPort")
        fi
    }
    [ "$network" = lossy ] && loss_seen
    true
}

if [ "${1:-}" = --inside ]; then
    inside "$2" "$3"
    exit
fi

# ---------------------------------------------------------------------------
# Outside: packages, build, one namespace per network, the table.

targets=(brannix-qwlocal brannix-peerfarm brannix-query)
grep -q 'tools/qwmaster' "$root/CMakeLists.txt" && targets+=(brannix-qwmaster)
prepare_bench "${targets[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "==> 1,000 servers from a master: $kServers real, $kFarmServers from the peer farm," \
    "each tool $runs runs, qstat at 20 in flight $slow_runs (hyperfine median; GNU time)"
print_machine
rows="$work/rows.md"
measure_networks "$0" "$work" "$rows"
echo
echo "Floor: $kFloorMs ms (a silent server's $kAttempts attempts of $kAttemptMs ms; the slowest answer comes after at most $kFarmMaxDelayMs ms)."
echo
echo "| Network | Tool | In flight | Wall clock, median (ms) | × floor | Peak RSS, median (MB) | Servers answered | Players counted | Servers with every player | Of the answered, whole: worst run (%) |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
cat "$rows"
