#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Sets up, builds and starts Brannix. Beside it, unless BRANNIX_NO_LOCAL_SERVER=1
# or the port is taken, a real QuakeWorld server runs on 127.0.0.1:27500 for as
# long as the program runs, so that choosing "localhost" and pressing Info
# shows a live answer.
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
(cd "$root" && cmake --preset run >/dev/null && cmake --build --preset run --target brannix brannix-qwlocal)

server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null; true; }
trap cleanup EXIT INT TERM

if [ "${BRANNIX_NO_LOCAL_SERVER:-0}" = 1 ]; then
    echo "==> Local server not started (BRANNIX_NO_LOCAL_SERVER=1)"
elif [ ! -x /usr/games/mvdsv ]; then
    echo "==> Local server not started: mvdsv is not installed"
else
    echo "==> Starting a local QuakeWorld server on 127.0.0.1:27500"
    log="$(mktemp)"
    "$build/tools/qwlocal/brannix-qwlocal" --port 27500 --hostname "Brannix local test server" \
        --player "Player" --player "Big Guy" --player "Ranger" --no-stdin >"$log" 2>&1 &
    server_pid=$!
    for _ in $(seq 200); do
        grep -q '^ready' "$log" && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q '^ready' "$log"; then
        echo "==> Local server not started: $(tail -n1 "$log")"
        cleanup; server_pid=""
    fi
    rm -f "$log"
fi

# The program keeps its address list in its working folder.
data="${XDG_DATA_HOME:-$HOME/.local/share}/brannix"
mkdir -p "$data"
echo "==> Starting Brannix (address list in $data)"
cd "$data"
"$build/brannix"
