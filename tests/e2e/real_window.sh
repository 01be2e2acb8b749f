#!/bin/sh
# Runs the built program in a real X window (Xvfb) against the local
# QuakeWorld server, types the server's address and Enter with real key
# events, waits for the reply in the window title and saves a screenshot.
#   real_window.sh <brannix> <brannix-qwlocal> <artefact folder> [<screenshot copy>]
# The copy is written only when BRANNIX_UPDATE_SCREENSHOT=1.
# Exit 77: a tool this test needs is not installed.
set -u

BRANNIX=$1 QWLOCAL=$2 ARTEFACTS=$3 COPY_TO=${4:-}
SKIP=77
WIDTH=322 HEIGHT=307

. "$(dirname "$0")/x_session.sh"
require_tools Xvfb xdotool import identify

WORK=$(mktemp -d "${TMPDIR:-/tmp}/brannix-window-XXXXXX")
XVFB_PID= SERVER_PID= APP_PID=

cleanup() { stop_and_remove_work $APP_PID $SERVER_PID $XVFB_PID; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The server has said it is ready, or has given up.
server_settled() { file_has_line "$WORK/server.out" || ! kill -0 "$SERVER_PID" 2>/dev/null; }

# The server reads its standard input from a pipe this script holds open on
# descriptor 4: should the script be killed outright, the server still sees
# the end of its input and cleans up after itself.
start_server() {
    mkfifo "$WORK/server.in"
    "$QWLOCAL" --port 0 --hostname "Brannix window test" --players 2 --maxclients 2 \
        <"$WORK/server.in" >"$WORK/server.out" 2>"$WORK/server.err" &
    SERVER_PID=$!
    exec 4>"$WORK/server.in"
    wait_for server_settled
    if ! file_has_line "$WORK/server.out"; then
        grep -q "not found" "$WORK/server.err" && { echo "skipped: $(cat "$WORK/server.err")"; exit $SKIP; }
        fail "local server: $(cat "$WORK/server.err")"
    fi
    PORT=$(sed -n 's/^ready //p' "$WORK/server.out")
    [ -n "$PORT" ] || fail "local server said: $(cat "$WORK/server.out")"
}

# The main window is the program's visible window of the main window's size.
find_window() {
    for id in $(xdotool search --onlyvisible --class brannix 2>/dev/null); do
        if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: ${WIDTH}x${HEIGHT}"; then
            WINDOW=$id
            return 0
        fi
    done
    return 1
}

# Clicks into the address field, empties it and types host:port and Enter,
# as keyboard input through the X server (XTEST), not as events sent to
# the window.
type_address() {
    xdotool mousemove --window "$WINDOW" 110 36 click 1
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null
    xdotool key End
    xdotool key --repeat 40 BackSpace
    xdotool type --delay 20 "127.0.0.1:$PORT"
    xdotool key Return
}

title_is() { [ "$(xdotool getwindowname "$WINDOW")" = "$1" ]; }

start_display
start_server
start_program "$BRANNIX"
wait_for find_window || fail "no window appeared: $(tail -3 "$WORK/brannix.log")"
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
about_window() { ABOUT=$(xdotool search --onlyvisible --name '^About\.\.\.$' 2>/dev/null | head -1); [ -n "$ABOUT" ]; }
compose_readme_picture() {
    xdotool mousemove --window "$WINDOW" 306 4 click --repeat 2 --delay 80 1
    wait_for about_window || fail "the About window did not open"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    xdotool windowmove "$ABOUT" $((X + WIDTH + 12)) $((Y + 40))
    sleep 0.5
    import -window root -crop "$((WIDTH + 12 + 248 + 8))x$((HEIGHT + 8))+$((X - 4))+$((Y - 4))" +repage "$1"
}

if [ "${BRANNIX_UPDATE_SCREENSHOT:-0}" = 1 ] && [ -n "$COPY_TO" ]; then
    mkdir -p "$(dirname "$COPY_TO")" && compose_readme_picture "$COPY_TO" && echo "screenshot written to $COPY_TO"
fi
echo "PASS: title \"$EXPECTED\", screenshot $SHOT ($SIZE)"
