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
#
# Then the window opened over a last list of 65,536 made-up servers (as a
# real list keeps them, and "dense": as much as a file of 16 MiB makes the
# window keep), written by one process and read by another: the time until every kept row is shown, the longest
# stall meanwhile (the window's first show included) and the peak resident
# memory. Goals: no stall over 50 ms, at most 256 MB.
#   scripts/bench_browser_scale.sh             (or scripts/bench.sh browser-scale)
#   BENCH_RUNS=5 scripts/bench_browser_scale.sh  runs a size and platform (default 3)
#   BENCH_SIZES="1000 65536" scripts/bench_browser_scale.sh
#   BENCH_LAST_LIST_SIZES="65536" scripts/bench_browser_scale.sh

set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
runs="${BENCH_RUNS:-3}"
sizes="${BENCH_SIZES:-1000 10000 65536}"
last_list_sizes="${BENCH_LAST_LIST_SIZES:-10000 65536}"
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

# <platform> <arguments...>: one run's line of figures.
run_once() {
    local platform="$1"
    shift
    case "$platform" in
        offscreen) QT_QPA_PLATFORM=offscreen "$scale" "$@" ;;
        xcb) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$scale" "$@" ;;
    esac 2>"$work/stderr"
}

# A run of the refresh opens on no last list: an earlier run's would be
# read at open, and the figures would be of two things at once.
fresh_once() {
    rm -f "$XDG_CONFIG_HOME/brannix/lastlist.txt"
    run_once "$@"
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
        fresh_once "$platform" "$servers" >/dev/null  # warms the caches
        for _ in $(seq "$runs"); do
            fresh_once "$platform" "$servers" >>"$lines"
        done
        row="| $platform | $servers"
        for figure in $kFigures; do
            row+=" | $(cell "$figure" "$lines")"
        done
        echo "$row |"
    done
done

echo
echo "==> The window opened over a last list of made-up servers, $runs runs a size and platform (median, range)"
echo
echo "| Platform | Servers kept | Rows | File (bytes) | Every row shown (ms) | Longest stall (ms) | Peak memory (MB) |"
echo "|---|---:|---|---:|---:|---:|---:|"
for platform in $platforms; do
    for servers in $last_list_sizes; do
        for kind in made-up dense; do
            lines="$work/last.$platform.$servers.$kind"
            made=$(QT_QPA_PLATFORM=offscreen "$scale" --make-last-list "$servers" "$kind")
            run_once "$platform" --open-last-list "$servers" >/dev/null  # warms the caches
            for _ in $(seq "$runs"); do
                run_once "$platform" --open-last-list "$servers" >>"$lines"
            done
            echo "| $platform | $servers | $kind | $(awk '{ print $2 }' <<<"$made") | $(cell load "$lines") | $(cell stall "$lines") | $(cell rss "$lines") |"
        done
    done
done
