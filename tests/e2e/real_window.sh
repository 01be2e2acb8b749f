#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Runs the built program in a real X window (Xvfb) against the local
# QuakeWorld server, types the server's address and Enter with real key
# events, waits for the reply in the window title and saves a screenshot.
#   real_window.sh <brannix> <brannix-qwlocal> <artefact folder> [<screenshot copy>]
# The copy is written only when BRANNIX_UPDATE_SCREENSHOT=1.
# Exit 77: a tool this test needs is not installed.
set -u

BRANNIX=$1 QWLOCAL=$2 ARTEFACTS=$3 COPY_TO=${4:-}
SKIP=77

. "$(dirname "$0")/x_session.sh"
require_tools Xvfb xdotool import identify

WORK=$(mktemp -d "${TMPDIR:-/tmp}/brannix-window-XXXXXX")
XVFB_PID= SERVER_PID= APP_PID=

cleanup() { stop_and_remove_work $APP_PID $SERVER_PID $XVFB_PID; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Types the address and Enter.
type_address() {
    type_server_address
    xdotool key Return
}

start_display
start_server --hostname "Brannix window test" --players 2 --maxclients 2
start_program_window "$BRANNIX"
type_address
EXPECTED="127.0.0.1:$PORT Full"
wait_for title_is "$EXPECTED" || fail "title is \"$(xdotool getwindowname "$WINDOW")\", not \"$EXPECTED\""
sleep 0.3  # let the window repaint after the reply

mkdir -p "$ARTEFACTS"
SHOT="$ARTEFACTS/brannix-window.png"
import -window "$WINDOW" "$SHOT" || fail "import could not capture the window"
SIZE=$(identify -format '%wx%h' "$SHOT")
[ "$SIZE" = "${WIDTH}x${HEIGHT}" ] || fail "screenshot is $SIZE, not ${WIDTH}x${HEIGHT}"

# The README's picture: the main window with its reply and, beside it, the
# About window opened by a double click on the small picture at its top right.
compose_readme_picture() {
    open_about_window "$WINDOW"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    xdotool windowmove "$ABOUT" $((X + WIDTH + 12)) $((Y + 40))
    sleep 0.5
    import -window root -crop "$((WIDTH + 12 + 248 + 8))x$((HEIGHT + 8))+$((X - 4))+$((Y - 4))" +repage "$1"
}

if [ "${BRANNIX_UPDATE_SCREENSHOT:-0}" = 1 ] && [ -n "$COPY_TO" ]; then
    mkdir -p "$(dirname "$COPY_TO")" && compose_readme_picture "$COPY_TO" && echo "screenshot written to $COPY_TO"
fi
echo "PASS: title \"$EXPECTED\", screenshot $SHOT ($SIZE)"
