#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Runs the built program on its own X display under a real window manager
# (openbox), with its own session bus and accessibility bus, asks the local
# QuakeWorld server with real key and mouse events, and reads the window back
# through AT-SPI as a screen reader would: the reply's labels, the title, the
# controls' roles and names, and the pop-up menu.
#   screen_reader.sh <brannix> <brannix-qwlocal> <read_accessible.py>
# Exit 77: a tool this test needs is not installed.
set -u

BRANNIX=$1 QWLOCAL=$2 READER=$3
SKIP=77
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
PYTHON=/usr/bin/python3  # Debian's, which has pyatspi
HOSTNAME="Brannix && a reader" SHOWN="Brannix & a reader" TIMELIMIT=25 MAP=start

. "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xprop xdotool dbus-launch dbus-send "$PYTHON" "$BUS_LAUNCHER"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit $SKIP; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/brannix-reader-XXXXXX")
XVFB_PID= WM_PID= SERVER_PID= APP_PID= A11Y_PID= DBUS_SESSION_BUS_PID=

cleanup() {
    stop_and_remove_work $APP_PID $A11Y_PID $SERVER_PID $WM_PID $DBUS_SESSION_BUS_PID $XVFB_PID
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The local server's address, then a click on Info.
ask_with_info() {
    type_server_address
    xdotool mousemove --window "$WINDOW" 280 35 click 1
}

start_display
start_buses
start_window_manager
start_server --hostname "$HOSTNAME" --players 1 --maxclients 4 --timelimit "$TIMELIMIT"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program_window "$BRANNIX"
ask_with_info
TITLE="127.0.0.1:$PORT"
wait_for title_is "$TITLE" || fail "title is \"$(xdotool getwindowname "$WINDOW")\", not \"$TITLE\""

"$PYTHON" "$READER" window "$TITLE" "$SHOWN" "$MAP" "$TIMELIMIT" " 1 / 4" || exit 1

xdotool mousemove --window "$WINDOW" 160 150 click 3
"$PYTHON" "$READER" menu || exit 1
xdotool key Escape
echo "PASS: the window and its menu read through the accessibility bus"
