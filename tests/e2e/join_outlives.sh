#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# The game Join starts outlives the program. The built program runs on its
# own X display under openbox, with a home, settings, data and session
# folders of the test's own; its player profile names the stand-in client
# as the join command. A qw:// link on its command line shows a real
# QuakeWorld server, Join from the pop-up menu starts the client, which
# joins the server, and Exit from the same menu quits the program. The
# client still runs afterwards, in a session of its own, and the server
# still lists the player, until the test stops the client.
#   join_outlives.sh <brannix> <brannix-qwlocal> <read_accessible.py>
#                    <brannix-qwclient> <brannix-query>
# Exit 77: a tool this test needs is not installed.
set -u

BRANNIX=$1 QWLOCAL=$2 READER=$3 QWCLIENT=$4 QUERY=$5
SKIP=77
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
PYTHON=/usr/bin/python3  # Debian's, which has pyatspi
PLAYER=Stayer

. "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xprop xdotool dbus-launch dbus-send ps awk "$PYTHON" "$BUS_LAUNCHER"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit $SKIP; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/brannix-outlives-XXXXXX")
XVFB_PID= WM_PID= SERVER_PID= APP_PID= A11Y_PID= DBUS_SESSION_BUS_PID= CLIENT_PID=

cleanup() {
    stop_and_remove_work $CLIENT_PID $APP_PID $A11Y_PID $SERVER_PID $WM_PID \
        $DBUS_SESSION_BUS_PID $XVFB_PID
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
    XDG_RUNTIME_DIR="$WORK/run" BRANNIX_QWCLIENT_RECORD="$WORK/record.txt"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/brannix" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$WORK/bin"
chmod 700 "$XDG_RUNTIME_DIR"
# The client by a path of this test's own, by which it is found again; it
# leaves by itself after five minutes should the test be killed outright.
CLIENT="$WORK/bin/brannix-qwclient"
ln -s "$QWCLIENT" "$CLIENT"
printf '[player]\nname=%s\n\n[join]\ncommand=%s\n' "$PLAYER" "'$CLIENT' --quit-after 300" \
    >"$XDG_CONFIG_HOME/brannix/browser.ini"

# Right click on the main window, then a click on the menu's item.
choose_from_menu() {  # <item>
    xdotool mousemove --window "$WINDOW" 160 150 click 3
    item=$("$PYTHON" "$READER" position "menu item" "$1") || fail "the menu has no $1"
    xdotool mousemove $item click 1
}

joined() { grep -q "^outcome	joined$" "$BRANNIX_QWCLIENT_RECORD" 2>/dev/null; }
listed() { "$QUERY" -q -P --spectators "127.0.0.1:$PORT" 2>/dev/null | grep -qw "$PLAYER"; }
not_listed() { ! listed; }
ended() { ! kill -0 "$1" 2>/dev/null; }
session_of() { ps -o sid= -p "$1" | tr -d ' '; }

# The pid of the client started by this test's program, by its path.
client_pid() {
    CLIENT_PID=$(ps -eo pid=,args= | awk -v client="$CLIENT" '$2 == client { print $1 }')
    [ -n "$CLIENT_PID" ]
}

start_display
start_buses
start_window_manager
start_server --hostname "Lasting server" --maxclients 4
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program_window "$BRANNIX" "qw://127.0.0.1:$PORT"
TITLE="127.0.0.1:$PORT Empty"  # until the client joins
wait_for title_is "$TITLE" || fail "title is \"$(xdotool getwindowname "$WINDOW")\", not \"$TITLE\""

choose_from_menu Join
wait_for joined || fail "the client did not join: $(tail -3 "$WORK/client.log" 2>/dev/null)"
client_pid || fail "no client runs by $CLIENT"
listed || fail "the server does not list $PLAYER"
PROGRAM_SESSION=$(session_of "$APP_PID")

choose_from_menu Exit
wait_for ended "$APP_PID" || fail "the program did not end after Exit"
wait "$APP_PID"
status=$?
APP_PID=
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(tail -3 "$WORK/brannix.log")"

# Longer than the client's keep-alive: a client that went with the program
# would have left the server by now.
sleep 3
kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client ended with the program"
[ "$(session_of "$CLIENT_PID")" = "$CLIENT_PID" ] \
    || fail "the client is not in a session of its own: $(session_of "$CLIENT_PID")"
[ "$PROGRAM_SESSION" != "$CLIENT_PID" ] || fail "the program shared the client's session"
listed || fail "the server no longer lists $PLAYER after the program quit"

# The listing follows the client: stopped, the player leaves.
kill "$CLIENT_PID"
wait_for ended "$CLIENT_PID" || fail "the client did not stop"
CLIENT_PID=
wait_for not_listed || fail "the server still lists $PLAYER after the client stopped"
echo "PASS: the client Join started kept playing after the program quit"
