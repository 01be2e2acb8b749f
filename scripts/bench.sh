#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Builds the benchmarks in Release into build/bench and prints every figure:
# the scanner and summary alone, brannix-query's text and JSON reports alone,
# the replies into the real window, Info to
# summary beside a plain UDP round trip (against a local echo and, when
# mvdsv is installed, a real QuakeWorld server, with qstat beside it), and
# the start-up time and peak memory under GNU time; last, many real servers
# asked by brannix-query and by qstat side by side (scripts/bench_many.sh).
#   scripts/bench.sh                 everything
#   scripts/bench.sh long-session    only the long session in the real windows
#   scripts/bench.sh scanner         only the scanner and summary alone
#   scripts/bench.sh report          only brannix-query's reports alone
#   scripts/bench.sh window          only the replies into the real window
#   scripts/bench.sh many            only the many-servers figures
#   scripts/bench.sh masters         only the 1,000 servers from a master
#   scripts/bench.sh browser         only the Server Browser refreshing those 1,000
#   scripts/bench.sh quit            only the programs ending while a name lookup hangs
#   scripts/bench.sh reliability     hostile servers, a 5,000-server address list, a
#                                    master of 1,250,000 (scripts/bench_reliability.sh)
#   scripts/bench.sh masters-file    only a masters.txt of 100,000 lines in the browser
#   scripts/bench.sh scale [part...] the engine measured from outside at up to 65,536
#                                    servers (scripts/bench_scale.sh: ping, first,
#                                    lists, scale)
#   scripts/bench.sh browser-scale   only the Server Browser over 65,536 made-up servers
#   scripts/bench.sh history         only the browser's history written in SQLite
#   BENCH_RUNS=20 scripts/bench.sh   start-up and qstat runs per figure (default 10)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ "${1:-}" = many ] && exec "$root/scripts/bench_many.sh"
[ "${1:-}" = masters ] && exec "$root/scripts/bench_masters.sh"
[ "${1:-}" = browser ] && exec "$root/scripts/bench_browser.sh"
[ "${1:-}" = quit ] && exec "$root/scripts/bench_quit.sh"
[ "${1:-}" = reliability ] && { shift; exec "$root/scripts/bench_reliability.sh" "$@"; }
[ "${1:-}" = masters-file ] && exec "$root/scripts/bench_masters_file.sh"
[ "${1:-}" = scale ] && { shift; exec "$root/scripts/bench_scale.sh" "$@"; }
[ "${1:-}" = browser-scale ] && exec "$root/scripts/bench_browser_scale.sh"
[ "${1:-}" = history ] && exec "$root/scripts/bench_history.sh"
. "$root/scripts/deps.sh"

runs="${BENCH_RUNS:-10}"
only="${1:-all}"
case "$only" in
    all | long-session | scanner | report | window) ;;
    *) echo "usage: $0 [long-session | scanner | report | window | many | masters | browser | browser-scale | quit | reliability | masters-file | scale | history]" >&2
       exit 2 ;;
esac
brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" libbenchmark-dev
# GNU time, Xvfb and qstat serve only the figures of the whole run.
[ "$only" = all ] && brannix_install_missing time xvfb qstat
brannix_install_missing "${BRANNIX_SERVER_PACKAGES[@]}" \
    || echo "==> mvdsv/ktx could not be installed: no figures against a real server"

build="$root/build/bench"  # the binary folder of the "bench" preset
echo "==> Building the benchmarks in $build"
case "$only" in
    long-session) targets=(bench_long_session brannix-qwlocal) ;;
    scanner) targets=(bench_scanner) ;;
    report) targets=(bench_report) ;;
    window) targets=(bench_window brannix-qwlocal) ;;
    *) targets=(bench_long_session brannix-qwlocal bench_scanner bench_report bench_window
                brannix-startup-probe brannix) ;;
esac
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench --target "${targets[@]}")

work="$(mktemp -d)"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
server_pid="" xvfb_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
    true
}
trap cleanup EXIT INT TERM

echo "==> Machine"
lscpu | grep -E '^(Model name|CPU\(s\)|Thread\(s\) per core|Core\(s\) per socket)' | sed 's/^/    /'
echo "    load average: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# A real server on a free port of 127.0.0.1, when mvdsv is there.
start_server() {
    [ -x /usr/games/mvdsv ] || return 1
    local log="$work/server.log"
    for port in $(seq 27600 27620); do
        "$build/tools/qwlocal/brannix-qwlocal" --port "$port" --hostname "Bench server" \
            --players 2 --no-stdin >"$log" 2>&1 &
        server_pid=$!
        for _ in $(seq 100); do
            grep -q '^ready' "$log" && { server_port="$port"; return 0; }
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true
        server_pid=""
    done
    return 1
}

server_port=""
[ "$only" = scanner ] || [ "$only" = report ] || start_server || echo "==> No real server: its figures are left out"

# 10,000 answered queries against the real server, 2,000 to a closed port
# and 2,000 to a host the resolver refuses, in the real windows.
long_session() {
    echo "==> A long session in the real windows (offscreen)"
    (cd "$work" && BRANNIX_BENCH_SERVER_PORT="$server_port" "$build/bench/bench_long_session")
}
if [ "$only" = long-session ]; then
    long_session
    exit
fi

if [ "$only" = all ] || [ "$only" = scanner ]; then
    echo "==> The scanner and summary alone"
    "$build/bench/bench_scanner" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
[ "$only" = scanner ] && exit
if [ "$only" = all ] || [ "$only" = report ]; then
    echo "==> brannix-query's reports alone: 1,000 servers of 8 players and 30 settings"
    "$build/bench/bench_report" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
[ "$only" = report ] && exit

echo "==> The real window (offscreen): datagram to summary, Info to summary"
(cd "$work" && QT_QPA_PLATFORM=offscreen BRANNIX_BENCH_SERVER_PORT="$server_port" \
    "$build/bench/bench_window")
[ "$only" = window ] && exit

if [ -n "$server_port" ]; then
    echo "==> qstat against the same server ($runs runs): whole process, wall clock"
    quakestat -qws "127.0.0.1:$server_port" -R -P | sed 's/^/    /'
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        quakestat -qws "127.0.0.1:$server_port" -R -P >/dev/null
        echo $(( ($(date +%s%N) - start) / 1000 ))
    done | median | sed 's/^/    quakestat median: /; s/$/ us/'
    /usr/bin/time -v quakestat -qws "127.0.0.1:$server_port" -R -P 2>&1 >/dev/null \
        | grep 'Maximum resident' | sed 's/^[[:space:]]*/    quakestat /'
fi

# <label> <environment...>: the probe starts the program's three windows and
# quits after the main window's first paint; GNU time reports the process.
startup() {
    local label="$1"; shift
    local shown=() elapsed=() rss=()
    for n in $(seq 0 "$runs"); do
        local report="$work/time.txt"
        local line
        line=$(cd "$work" && env "$@" BRANNIX_PROBE_T0="$(date +%s%N)" \
            /usr/bin/time -v -o "$report" "$build/bench/brannix-startup-probe")
        [ "$n" -eq 0 ] && continue  # the first run warms the caches
        shown+=("$(echo "$line" | awk '{ print $2 }')")
        elapsed+=("$(awk -F': ' '/Elapsed \(wall clock\)/ { split($2, t, ":"); print (t[1] * 60 + t[2]) * 1000 }' "$report")")
        rss+=("$(awk -F': ' '/Maximum resident set size/ { print $2 / 1024 }' "$report")")
    done
    printf '    %-22s shown after %s ms (median of %s), whole process %s ms, peak RSS %s MB\n' \
        "$label" "$(printf '%s\n' "${shown[@]}" | median)" "$runs" \
        "$(printf '%s\n' "${elapsed[@]}" | median)" "$(printf '%s\n' "${rss[@]}" | median)"
}

# <label> <environment...>: the real program, stopped after a second.
running() {
    local label="$1"; shift
    (cd "$work" && env "$@" /usr/bin/time -v -o "$work/time.txt" timeout 1 "$build/brannix") || true
    printf '    %-22s the program itself, running 1 s: peak RSS %s MB\n' "$label" \
        "$(awk -F': ' '/Maximum resident set size/ { print $2 / 1024 }' "$work/time.txt")"
}

echo "==> Start-up to the main window shown, and peak resident memory"
printf 'localhost\r\n' >"$work/adrlist.txt"  # an existing list: no first-start warning
startup "offscreen" QT_QPA_PLATFORM=offscreen
running "offscreen" QT_QPA_PLATFORM=offscreen
display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
if kill -0 "$xvfb_pid" 2>/dev/null; then
    startup "X11 (Xvfb, xcb)" DISPLAY="$display" QT_QPA_PLATFORM=xcb
    running "X11 (Xvfb, xcb)" DISPLAY="$display" QT_QPA_PLATFORM=xcb
else
    echo "    no Xvfb: the X11 figure is left out"; xvfb_pid=""
fi

long_session
echo "==> Many servers side by side"
"$root/scripts/bench_many.sh"
