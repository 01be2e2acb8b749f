#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Sets up, builds and starts Brannix. Beside it, unless BRANNIX_NO_LOCAL_SERVER=1,
# a local QuakeWorld master and three real QuakeWorld servers announced to it
# run for as long as the program runs: the first on 127.0.0.1:27500 (unless
# the port is taken), so that choosing "localhost" and pressing Info shows a
# live answer, and the program gets BRANNIX_MASTERS naming the local master,
# so that its Server Browser lists the three at once, and BRANNIX_FRIENDS
# naming a friends list of the run's own (Ranger, a player of the first
# server), so that a friend's notification shows at the first refresh. The
# program then runs in folders of the run's own (with a copy of the user's
# adrlist.txt), so that no file of the user's is written: not friends.txt,
# nor the browser's settings, last list and history.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"

# The program draws through X11 (XWayland on a Wayland desktop).
if [ -z "${DISPLAY:-}" ]; then
    echo "brannix: no display (DISPLAY is not set): start it from a desktop session" >&2
    exit 1
fi

brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" x11-utils
if ! timeout 10 xdpyinfo >/dev/null 2>&1; then
    echo "brannix: cannot open the display \"$DISPLAY\": start it from a desktop session" >&2
    exit 1
fi
if [ "${BRANNIX_NO_LOCAL_SERVER:-0}" != 1 ]; then
    brannix_install_missing "${BRANNIX_SERVER_PACKAGES[@]}" \
        || echo "==> No local QuakeWorld server: its packages could not be installed"
fi

build="$root/build/run"  # the binary folder of the "run" preset
echo "==> Building Brannix in $build"
(cd "$root" && cmake --preset run >/dev/null && cmake --build --preset run --target brannix brannix-query brannix-qwlocal brannix-qwmaster)

pids=()
own_folders=0  # 1 once the local master runs
cleanup() {
    [ ${#pids[@]} -eq 0 ] || { kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null; }
    rm -rf "$logs"
    true
}
logs="$(mktemp -d)"
trap cleanup EXIT INT TERM

# Starts a tool that prints "ready <port>" (its output goes to logs/<name>)
# and waits for that line; sets ready_port, or says why not and returns 1.
start_ready() {  # <name> <tool> <options...>
    local log="$logs/$1" pid
    shift
    "$@" --no-stdin >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 300); do
        grep -q '^ready' "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q '^ready' "$log"; then
        echo "    not started: $(tail -n1 "$log")"
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
        return 1
    fi
    pids+=("$pid")
    ready_port=$(sed -n 's/^ready //p' "$log")
}

# The local master and three servers announcing themselves to it: different
# maps and players, the last with a reply too long for one datagram. The
# first is the server on 127.0.0.1:27500 that "localhost" finds.
start_local_servers() {
    local qwlocal="$build/tools/qwlocal/brannix-qwlocal" master
    echo "==> Starting a local QuakeWorld master"
    start_ready master "$build/tools/qwmaster/brannix-qwmaster" --port 0 || return 0
    master="127.0.0.1:$ready_port"
    export BRANNIX_MASTERS="$master"
    own_folders=1
    echo "    on $master (BRANNIX_MASTERS for the Server Browser)"
    printf '# the friends of this run (scripts/run.sh)\nRanger\n' >"$logs/friends.txt"
    export BRANNIX_FRIENDS="$logs/friends.txt"
    echo "    friends of this run: Ranger (BRANNIX_FRIENDS)"
    echo "==> Starting local QuakeWorld servers announced to it"
    start_ready server-27500 "$qwlocal" --port 27500 --master "$master" \
        --hostname "Brannix local test server" --player "Player" --player "Big Guy" \
        --player "Ranger" && echo "    127.0.0.1:27500  start  3 players"
    start_ready server-duel "$qwlocal" --port 0 --master "$master" --hostname "Brannix duel" \
        --map dm4 --player "Sarge" --player "Phobos" --maxclients 2 \
        && echo "    127.0.0.1:$ready_port  dm4    2 of 2 players"
    start_ready server-crowd "$qwlocal" --port 0 --master "$master" --hostname "Brannix crowd" \
        --map e1m2 --players 32 --long-names --maxclients 32 \
        && echo "    127.0.0.1:$ready_port  e1m2   32 long-named players (a split reply)"
    true
}

if [ "${BRANNIX_NO_LOCAL_SERVER:-0}" = 1 ]; then
    echo "==> Local master and servers not started (BRANNIX_NO_LOCAL_SERVER=1)"
elif [ ! -x /usr/games/mvdsv ]; then
    echo "==> Local master and servers not started: mvdsv is not installed"
else
    start_local_servers
fi

# The program keeps its address list, and the browser its history, in its
# working folder, and the browser its settings and last list in
# $XDG_CONFIG_HOME/brannix. Beside the local servers it runs in folders of
# the run's own, with a copy of the user's address list, so that the local
# servers reach neither the user's last list nor their history.
data="${XDG_DATA_HOME:-$HOME/.local/share}/brannix"
if [ "$own_folders" = 1 ]; then
    mkdir -p "$logs/data" "$logs/config"
    [ ! -f "$data/adrlist.txt" ] || cp "$data/adrlist.txt" "$logs/data/"
    echo "==> Starting Brannix in a folder of this run (your own files stay as they are)"
    cd "$logs/data"
    XDG_CONFIG_HOME="$logs/config" "$build/brannix"
else
    mkdir -p "$data"
    echo "==> Starting Brannix (address list in $data)"
    cd "$data"
    "$build/brannix"
fi
