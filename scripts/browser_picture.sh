#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Remakes docs/browser.png from the real Server Browser on a display of its
# own (Xvfb, 1280x800, openbox), over a local master and three real
# QuakeWorld servers like those of scripts/run.sh: the first with two teams
# and a spectator (joined by the stand-in client), the duel with a password,
# the crowd of 32. Ranger, on the first, is the run's friend. The program
# runs with a HOME, data folder and config of the script's own, and the
# browser refreshes a few times so that the chart has some history.
#   scripts/browser_picture.sh [<picture>]    (default docs/browser.png)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/browser.png}")"
build="$root/build/run"

for tool in Xvfb openbox xdotool xprop import; do
    command -v "$tool" >/dev/null || { echo "browser_picture: $tool is not installed" >&2; exit 1; }
done
(cd "$root" && cmake --preset run >/dev/null \
    && cmake --build --preset run --target brannix brannix-query brannix-qwlocal brannix-qwmaster brannix-qwclient)

WORK="$(mktemp -d)"
SKIP=1  # a missing tool is a failure here
. "$root/tests/e2e/x_session.sh"
XVFB_PID='' WM_PID='' APP_PID='' pids=()  # pids: the tools and the clients
cleanup() {
    set +e  # a stopped process's status must not end the cleanup
    stop_and_remove_work $APP_PID "${pids[@]}" $WM_PID $XVFB_PID
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# start_ready of x_session.sh, keeping the tool's process for the cleanup.
ready() {
    start_ready "$@"
    pids+=("$READY_PID")
}

start_display 1280x800
start_window_manager

ready master "$build/tools/qwmaster/brannix-qwmaster" --port 0
master="127.0.0.1:$READY_PORT"
qwlocal="$build/tools/qwlocal/brannix-qwlocal"
ready local "$qwlocal" --port 0 --master "$master" --hostname "Brannix local test server" \
    --players 0 --maxclients 24 --spectator-password watch
local_port=$READY_PORT
ready duel "$qwlocal" --port 0 --master "$master" --hostname "Brannix duel" --map dm4 \
    --player Sarge --player Phobos --maxclients 2 --password duel
ready crowd "$qwlocal" --port 0 --master "$master" --hostname "Brannix crowd" --map e1m2 \
    --players 32 --long-names --maxclients 32

# The first server's players: two teams, their colours, and one spectator.
join() {  # <client commands...>
    "$build/tools/qwclient/brannix-qwclient" "$@" +connect "127.0.0.1:$local_port" \
        >>"$WORK/clients.log" 2>&1 4>&- &
    pids+=("$!")
}
join +name Player +team red +color 4 13
join +name '"Big Guy"' +team blue +color 3 11
join +name Ranger +team red +color 13 4
join +name watcher +spectator watch +color 2 2
four_in() {
    [ "$("$build/brannix-query" -P --spectators "127.0.0.1:$local_port" 2>/dev/null | grep -c '^ ')" -ge 4 ]
}
wait_for four_in || fail "the players did not join: $(tail -2 "$WORK/clients.log")"

home="$WORK/home" data="$WORK/data"
mkdir -p "$home/.config/brannix" "$data"
printf 'localhost\r\n' >"$data/adrlist.txt"
printf 'Ranger\n' >"$WORK/friends.txt"
printf '[window]\nsize=@Size(1180 720)\n' >"$home/.config/brannix/browser.ini"
# No session bus: without a notification service the status line names the friend.
(cd "$data" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=xcb \
    QT_SCALE_FACTOR=1 DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" \
    BRANNIX_MASTERS="$master" BRANNIX_FRIENDS="$WORK/friends.txt" "$build/brannix") \
    >"$WORK/brannix.log" 2>&1 4>&- &
APP_PID=$!

titled() {  # <variable> <title pattern>
    local id
    id=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1)
    [ -n "$id" ] && printf -v "$1" '%s' "$id"
}
wait_for titled MAIN 'Brannix v\.3' || fail "no main window: $(tail -3 "$WORK/brannix.log")"
xdotool windowfocus --sync "$MAIN" 2>/dev/null
xdotool mousemove 0 0 key Menu
sleep 0.5
xdotool key Down Down Down Return  # About, ListEditor, Server Browser
wait_for titled BROWSER 'Server Browser' || fail "the Server Browser did not open"

# A few refreshes, a few seconds apart, give the chart its history.
for _ in 1 2 3; do
    sleep 4
    xdotool windowactivate --sync "$BROWSER" 2>/dev/null || true
    xdotool key F5
done
sleep 4
xdotool mousemove --window "$BROWSER" 60 116 click 1  # the second row: the local test server
sleep 1
xdotool mousemove --window "$BROWSER" 5 5  # no tooltip
sleep 1
import -window "$BROWSER" "$WORK/browser.png"
if command -v optipng >/dev/null; then
    optipng -quiet -o5 -strip all "$WORK/browser.png"
fi
cp "$WORK/browser.png" "$out"
echo "written: $out ($(identify -format '%wx%h' "$out"), $(stat -c %s "$out") bytes)"
