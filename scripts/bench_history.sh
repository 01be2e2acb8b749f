#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# The browser's history (history.sqlite) written through its own thread by
# bench/history_bench.cpp: refreshes of 1,000 generated servers (seven of
# ten empty), given from the caller's thread while a 1 ms timer runs there.
# Prints, for each run, the database's size when it is closed, the time per
# refresh written, the longest call of record(), the caller's longest
# stall, and the window's three questions on the full database.
#   scripts/bench_history.sh          (or scripts/bench.sh history)
#   BENCH_RUNS=5 scripts/bench_history.sh   runs of the first figure (default 3)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
runs="${BENCH_RUNS:-3}"

brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" libbenchmark-dev "${BRANNIX_HISTORY_PACKAGES[@]}"
build="$root/build/bench"  # the binary folder of the "bench" preset
echo "==> Building the history benchmark in $build"
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench --target brannix-history-bench)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM

echo "==> Machine"
lscpu | grep -E '^(Model name|CPU\(s\))' | sed 's/^/    /'
echo "    load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# <label> <refreshes> <servers> <interval seconds>: one run in a fresh folder.
run() {
    local label="$1"; shift
    rm -rf "$work/history" && mkdir "$work/history"
    echo "    $label"
    "$build/bench/brannix-history-bench" "$@" "$work/history" | sed 's/^/      /'
}

echo "==> 1,000 refreshes of 1,000 servers, 5 minutes apart (3.5 days: nothing pruned yet)"
for n in $(seq "$runs"); do run "run $n" 1000 1000 300; done
echo "==> 1,000 refreshes of 1,000 servers, an hour apart (41.7 days: pruned after 30)"
run "pruning" 1000 1000 3600
echo "==> 30 days and a little more of refreshes 5 minutes apart (9,000: pruned after 8,641)"
run "steady" 9000 1000 300
echo "==> The same 1,000 refreshes of a single server: the caller's stall with almost nothing written"
run "baseline" 1000 1 300
