#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# A masters.txt of 100,000 lines, each a distinct master on the loopback
# where no one listens, in the real program's windows on the offscreen
# platform (bench/masters_probe.cpp): the file read and checked, the
# browser opened as its menu item does, until every master asked has
# failed, with the longest stall of the event loop and the size of the
# status line and its tooltip. Each run in a network namespace of its own
# (unshare -n) with only loopback in it; needs root.
#   scripts/bench_masters_file.sh           (or scripts/bench.sh masters-file)
#   BENCH_RUNS=10 LINES=200000 scripts/bench_masters_file.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
. "$root/scripts/bench_servers.sh"

prepare_bench brannix-masters-probe
echo "==> A masters.txt of ${LINES:-100000} lines in the Server Browser, ${BENCH_RUNS:-5} runs (ms)"
print_machine
for _ in $(seq "${BENCH_RUNS:-5}"); do
    unshare -n sh -c 'ip link set lo up && exec "$0" "$1"' \
        "$build/bench/brannix-masters-probe" "${LINES:-100000}" 2>/dev/null
done
