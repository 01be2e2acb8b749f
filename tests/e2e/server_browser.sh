#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# The Server Browser against real servers: a local master (brannix-qwmaster)
# with three real QuakeWorld servers announced to it (one with a split
# reply), the program started with BRANNIX_MASTERS naming that master, on
# its own X display under openbox with its own accessibility bus. The
# browser is opened from the pop-up menu with real X events, its rows are
# read back through AT-SPI once its refresh is over (until then each answer
# sorts the table anew, which replaces its cells), a row is double-clicked
# where AT-SPI says it is, and the main window then reads that server's
# reply. A click on a row shows its settings, read through AT-SPI as well.
#   server_browser.sh <brannix> <brannix-qwlocal> <brannix-qwmaster> <read_accessible.py>
# Exit 77: a tool this test needs is not installed.
set -u

BRANNIX=$1 QWLOCAL=$2 QWMASTER=$3 READER=$4
SKIP=77
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
PYTHON=/usr/bin/python3  # Debian's, which has pyatspi

. "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xprop xdotool dbus-launch dbus-send "$PYTHON" "$BUS_LAUNCHER"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit $SKIP; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/brannix-browser-XXXXXX")
XVFB_PID= WM_PID= MASTER_PID= SERVER_PIDS= APP_PID= A11Y_PID= DBUS_SESSION_BUS_PID=

cleanup() {
    stop_and_remove_work $APP_PID $A11Y_PID $SERVER_PIDS $MASTER_PID $WM_PID \
        $DBUS_SESSION_BUS_PID $XVFB_PID
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A server announced to the master; adds its port to the named variable.
start_announced() {  # <name> <port variable> <options...>
    name=$1 variable=$2
    shift 2
    start_ready "$name" "$QWLOCAL" --port 0 --master "127.0.0.1:$MASTER_PORT" "$@"
    SERVER_PIDS="$SERVER_PIDS $READY_PID"
    eval "$variable=\$READY_PORT"
}

browser_window() {
    BROWSER=$(xdotool search --onlyvisible --name '^Server Browser$' 2>/dev/null | head -1)
    [ -n "$BROWSER" ]
}

# The centre of what the reader names, in screen pixels, as "X Y".
position_of() {  # <reader command> <arguments...>
    "$PYTHON" "$READER" "$@" || fail "the reader found no $*"
}

start_display
start_buses
start_window_manager
start_ready master "$QWMASTER" --port 0
MASTER_PID=$READY_PID MASTER_PORT=$READY_PORT
start_announced crowd CROWD_PORT --hostname "Crowd" --map e1m2 --players 32 --long-names \
    --maxclients 32
start_announced arena ARENA_PORT --hostname "Arena" --players 3 --maxclients 8
start_announced duel DUEL_PORT --hostname "Duel" --map dm4 --player "Sarge" --player "Phobos" \
    --maxclients 2

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 BRANNIX_MASTERS="127.0.0.1:$MASTER_PORT"
export XDG_CONFIG_HOME="$WORK/config"  # the browser's own settings file
start_program_window "$BRANNIX"

# The Menu key in the address field opens the window's menu, not the
# field's own edit menu.
xdotool mousemove --window "$WINDOW" 110 36 click 1
xdotool key Menu
"$PYTHON" "$READER" menu || exit 1
xdotool key Escape

# Right click on the main window, then a click on the menu's item.
xdotool mousemove --window "$WINDOW" 160 150 click 3
ITEM=$(position_of position "menu item" "Server Browser")
xdotool mousemove $ITEM click 1
wait_for browser_window || fail "the Server Browser did not open"

# Once the refresh is over: every server answered, most players first, and
# the status line counts them.
"$PYTHON" "$READER" rows "Crowd|e1m2|32/32" "Arena|start|3/8" "Duel|dm4|2/2" || exit 1
[ -f "$WORK/masters.txt" ] && fail "masters.txt was written although BRANNIX_MASTERS was set"

# A filter that hides rows: the status line counts those shown, and a
# reader hears it.
xdotool windowfocus --sync "$BROWSER" 2>/dev/null
xdotool key ctrl+f
xdotool type --delay 20 "Duel"
"$PYTHON" "$READER" status "Showing 1 of 3 servers · 2 players" || exit 1
xdotool key Escape  # clears the filter
"$PYTHON" "$READER" status "3 of 3 servers answered · 37 players" || exit 1

# A click on the duel's row shows its settings beside its players, and a
# reader hears each key with its value.
ROW=$(position_of row-position "Duel")
xdotool mousemove $ROW click 1
"$PYTHON" "$READER" settings "hostname=Duel" "maxclients=2" "*gamedir=ktx" || exit 1

# A double click on the row shows it in the main window, as Info does.
xdotool mousemove $ROW click --repeat 2 --delay 80 1
TITLE="127.0.0.1:$DUEL_PORT Full"
wait_for title_is "$TITLE" || fail "title is \"$(xdotool getwindowname "$WINDOW")\", not \"$TITLE\""
"$PYTHON" "$READER" main "$TITLE" "Sarge" "Duel" "dm4" " 2 / 2" || exit 1
echo "PASS: the browser listed the master's servers and showed one in the main window"
