#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# The windows on a 1600x1000 screen under a real window manager (openbox on
# Xvfb) at the scale factors 1, 1.5 and 2, and with a kept browser size far
# larger than the screen: each window's frame, as openbox placed it, lies
# wholly inside the screen's work area, and the Server Browser's Refresh
# and Stop buttons and status line are inside its window (read through
# AT-SPI) with the players table a third of its height or more. The browser
# is opened from the pop-up menu with the keyboard (the Menu key, then
# its third item).
#   browser_fits_screen.sh <brannix> <read_accessible.py>
# Exit 77: a tool this test needs is not installed.
set -u

BRANNIX=$1 READER=$2
SKIP=77
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
PYTHON=/usr/bin/python3  # Debian's, which has pyatspi
SCREEN_SIZE=1600x1000

. "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xprop xdotool dbus-launch dbus-send "$PYTHON" "$BUS_LAUNCHER"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit $SKIP; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/brannix-fit-XXXXXX")
XVFB_PID= WM_PID= APP_PID= A11Y_PID= DBUS_SESSION_BUS_PID=

cleanup() {
    stop_and_remove_work $APP_PID $A11Y_PID $WM_PID $DBUS_SESSION_BUS_PID $XVFB_PID
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

titled() {  # <variable> <title>
    found=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1)
    [ -n "$found" ] && eval "$1=$found"
}

# The first four numbers of a property: x, y, width, height of the work
# area; left, right, top, bottom of a frame.
four_numbers() { xprop "$@" | sed 's/^[^=]*= *//' | tr -d ' ' | cut -d, -f1-4 | tr ',' ' '; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

# The window's frame as openbox placed it lies inside the work area.
check_on_screen() {  # <window> <what>
    wait_for framed "$1" || fail "$2: openbox gave it no frame"
    sleep 0.3  # openbox may still be placing it
    eval "$(xdotool getwindowgeometry --shell "$1")"
    set -- "$1" "$2" $(four_numbers -id "$1" _NET_FRAME_EXTENTS) $(four_numbers -root _NET_WORKAREA)
    left=$((X - $3)) top=$((Y - $5)) right=$((X + WIDTH + $4)) bottom=$((Y + HEIGHT + $6))
    echo "    $2: frame ${left},${top} to ${right},${bottom} in the work area $7,$8 ${9}x${10}"
    [ $left -ge $7 ] && [ $top -ge $8 ] && [ $right -le $(($7 + $9)) ] && [ $bottom -le $(($8 + ${10})) ] \
        || fail "$2 at scale $FACTOR: its frame ${left},${top} to ${right},${bottom} leaves the work area"
}

run_at() {  # <scale factor> [<kept browser size>]
    FACTOR=$1
    echo "scale $FACTOR${2:+, kept size $2}:"
    rm -rf "$WORK/config" && mkdir -p "$WORK/config/brannix"
    [ -n "${2:-}" ] && printf '[window]\nsize=@Size(%s)\n' "$2" >"$WORK/config/brannix/browser.ini"
    printf 'localhost\r\n' >"$WORK/adrlist.txt"
    (cd "$WORK" && QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$FACTOR XDG_CONFIG_HOME="$WORK/config" \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 BRANNIX_MASTERS= exec "$BRANNIX") \
        >"$WORK/brannix.log" 2>&1 &
    APP_PID=$!
    wait_for titled MAIN 'Brannix v\.3' || fail "no main window: $(tail -3 "$WORK/brannix.log")"
    check_on_screen "$MAIN" "the main window"
    xdotool windowfocus --sync "$MAIN" 2>/dev/null
    xdotool mousemove 0 0  # the pointer chooses no item
    xdotool key Menu
    "$PYTHON" "$READER" menu >/dev/null || fail "the Menu key opened no pop-up menu at scale $FACTOR"
    xdotool key Down Down Down Return  # About, ListEditor, Server Browser
    wait_for titled BROWSER 'Server Browser' || fail "the Server Browser did not open"
    check_on_screen "$BROWSER" "the browser"
    "$PYTHON" "$READER" layout || fail "the browser's layout at scale $FACTOR"
    kill "$APP_PID" && wait "$APP_PID" 2>/dev/null
    APP_PID=
}

start_display $SCREEN_SIZE
start_buses
start_window_manager

run_at 1
run_at 1.5
run_at 2
run_at 1 "3000 2000"
echo "PASS: the windows fit a ${SCREEN_SIZE} screen at every scale"
