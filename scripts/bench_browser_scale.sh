#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# The Server Browser at scale: the real window over made-up servers
# (bench/browser_scale.cpp, bench/MadeUpSource.h; no network, no root),
# 1,000, 10,000 and 65,536 of them listed in batches of a master's datagram
# and answered in batches of 256 as the engine delivers them. Each run is
# a process of its own, on Qt's offscreen platform and, where Xvfb is
# installed, on X11 (xcb) under Xvfb, where painting reaches a real X
# server. Per size: the time to receive every answer, the longest event-loop
# stall meanwhile (the longest gap between the ticks of a 1 ms timer), a
# click on the Server, Ping and Players headers, one letter typed into the
# empty filter and the Backspace that empties it (each until the table has
# painted), QuakeWorld Characters switched on, and the peak resident
# memory of the process.
#
# Goals at 65,536 servers: no stall over 50 ms, a sort within 100 ms, a
# keystroke within 50 ms, at most 256 MB.
#   scripts/bench_browser_scale.sh             (or scripts/bench.sh browser-scale)
#   BENCH_RUNS=5 scripts/bench_browser_scale.sh  runs a size and platform (default 3)
#   BENCH_SIZES="1000 65536" scripts/bench_browser_scale.sh

set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
runs="${BENCH_RUNS:-3}"
sizes="${BENCH_SIZES:-1000 10000 65536}"
readonly kFigures="fill stall sort-name sort-ping sort-players key key-back reading rss"

. "$root/scripts/deps.sh"
. "$root/scripts/bench_servers.sh"  # median, range, print_machine
brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" libbenchmark-dev xvfb xauth
echo "==> Building brannix-browser-scale in $build"
(cd "$root" && cmake --preset bench >/dev/null \
    && cmake --build --preset bench --target brannix-browser-scale >/dev/null)
scale="$build/bench/brannix-browser-scale"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"

# <platform> <servers>: one run's line of figures.
run_once() {
    case "$1" in
        offscreen) QT_QPA_PLATFORM=offscreen "$scale" "$2" ;;
        xcb) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$scale" "$2" ;;
    esac 2>"$work/stderr"
}

# "<word> <figure> ..." lines: a figure's median and range.
cell() {  # <figure> <lines>
    local values
    values=$(awk -v w="$1" '{ for (i = 1; i < NF; ++i) if ($i == w) print $(i + 1) }' "$2")
    printf '%s (%s)' "$(median <<<"$values")" "$(range <<<"$values")"
}

platforms=offscreen
command -v xvfb-run >/dev/null && platforms="offscreen xcb"
echo "==> The Server Browser over made-up servers, $runs runs a size and platform (median, range)"
print_machine
echo
echo "| Platform | Servers | Take every answer (ms) | Longest stall (ms) | Sort by server (ms) | Sort by ping (ms) | Sort by players (ms) | Keystroke (ms) | Backspace (ms) | QuakeWorld Characters (ms) | Peak memory (MB) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for platform in $platforms; do
    for servers in $sizes; do
        lines="$work/$platform.$servers"
        run_once "$platform" "$servers" >/dev/null  # warms the caches
        for _ in $(seq "$runs"); do
            run_once "$platform" "$servers" >>"$lines"
        done
        row="| $platform | $servers"
        for figure in $kFigures; do
            row+=" | $(cell "$figure" "$lines")"
        done
        echo "$row |"
    done
done
