# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Helpers for the end-to-end scripts that run the built program on a real X
# display (Xvfb). Sourced after the script has set WORK (its scratch folder)
# and SKIP (the exit code ctest reads as "skipped"); the scripts that use the
# local QuakeWorld server also set QWLOCAL.

# The main window's size, by which find_window tells it from the others.
WIDTH=322 HEIGHT=307

# Stops the processes named (in that order) and removes the scratch folder.
stop_and_remove_work() {
    for pid in "$@"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
}

fail() { echo "FAIL: $*"; exit 1; }

# Exits as skipped when one of the named tools is not installed.
require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit $SKIP; }
    done
}

# Polls a command (up to about 10 seconds) until it succeeds.
wait_for() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || return 1
        sleep 0.1
    done
}

file_has_line() { [ -s "$1" ] && [ "$(wc -l < "$1")" -ge 1 ]; }

# Starts Xvfb on a display it picks itself (a free one), of the screen size
# given (1280x800 unless told); sets XVFB_PID and exports DISPLAY. An X server resets itself whenever its last client leaves,
# and a client that connects while it resets is dropped: the session
# starts with short-lived clients (dbus-launch, the accessibility bus
# launcher), so the window manager that follows them may find no display.
# Hence -noreset.
start_display() {  # [<width>x<height>]
    Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -nolisten tcp -noreset 3>"$WORK/display" \
        2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    wait_for file_has_line "$WORK/display" || fail "Xvfb did not start: $(tail -1 "$WORK/xvfb.log")"
    DISPLAY=:$(head -1 "$WORK/display")
    export DISPLAY
}

# A session bus of its own, so that nothing reaches the caller's; sets and
# exports DBUS_SESSION_BUS_ADDRESS and DBUS_SESSION_BUS_PID.
start_bus() {
    eval "$(dbus-launch --sh-syntax)" || fail "dbus-launch could not start a session bus"
    export DBUS_SESSION_BUS_ADDRESS
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A real window manager on the display; sets WM_PID.
start_window_manager() {
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    wait_for wm_running || fail "openbox did not start: $(tail -3 "$WORK/openbox.log")"
}

# The tool started last has said it is ready, or has given up.
tool_settled() { file_has_line "$WORK/$1.out" || ! kill -0 "$READY_PID" 2>/dev/null; }

# Starts a tool that prints "ready <port>" once it serves (the local server,
# the local master); its output goes to $WORK/<name>.out and .err. Sets
# READY_PID and READY_PORT. The tools read their standard input from one
# pipe this script holds open on descriptor 4: should the script be killed
# outright, they still see the end of their input and clean up after
# themselves.
start_ready() {  # <name> <tool> <options...>
    name=$1
    shift
    [ -p "$WORK/tools.in" ] || mkfifo "$WORK/tools.in"
    "$@" <"$WORK/tools.in" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    READY_PID=$!
    if [ -z "${TOOLS_PIPE_OPEN:-}" ]; then
        exec 4>"$WORK/tools.in"
        TOOLS_PIPE_OPEN=1
    fi
    wait_for tool_settled "$name"
    if ! file_has_line "$WORK/$name.out"; then
        grep -q "not found" "$WORK/$name.err" && { echo "skipped: $(cat "$WORK/$name.err")"; exit $SKIP; }
        fail "$name: $(cat "$WORK/$name.err")"
    fi
    READY_PORT=$(sed -n 's/^ready //p' "$WORK/$name.out")
    [ -n "$READY_PORT" ] || fail "$name said: $(cat "$WORK/$name.out")"
}

# Starts the local server on a free port with the given options; sets
# SERVER_PID and PORT.
start_server() {
    start_ready server "$QWLOCAL" --port 0 "$@"
    SERVER_PID=$READY_PID PORT=$READY_PORT
}

a11y_bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}

# A private session bus and, on it, the accessibility bus (the script sets
# BUS_LAUNCHER); sets A11Y_PID.
start_buses() {
    start_bus
    "$BUS_LAUNCHER" --launch-immediately >"$WORK/a11y.log" 2>&1 &
    A11Y_PID=$!
    wait_for a11y_bus_up || fail "the accessibility bus did not start: $(tail -2 "$WORK/a11y.log")"
}

# Starts the built program (with its arguments) on that display in the
# scratch folder, with an address list there (which spares the first-run
# note about creating one); sets APP_PID. Descriptor 4 (the tools' pipe) is
# not passed on.
start_program() {  # <brannix> [<argument>...]
    printf 'localhost\r\n' >"$WORK/adrlist.txt"
    (cd "$WORK" && QT_QPA_PLATFORM=xcb exec "$@") >"$WORK/brannix.log" 2>&1 4>&- &
    APP_PID=$!
}

# The main window is the program's visible window of the main window's size;
# sets WINDOW.
find_window() {
    for id in $(xdotool search --onlyvisible --class brannix 2>/dev/null); do
        if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: ${WIDTH}x${HEIGHT}"; then
            WINDOW=$id
            return 0
        fi
    done
    return 1
}

title_is() { [ "$(xdotool getwindowname "$WINDOW")" = "$1" ]; }

about_window() { ABOUT=$(xdotool search --onlyvisible --name '^About\.\.\.$' 2>/dev/null | head -1); [ -n "$ABOUT" ]; }

# The About window opens on a double click of the small picture at the top
# right of the main window; sets ABOUT.
open_about_window() {  # <main window>
    xdotool mousemove --window "$1" 306 4 click --repeat 2 --delay 80 1
    wait_for about_window || fail "the About window did not open"
}

# start_program, then waits for the main window.
start_program_window() {  # <brannix> [<argument>...]
    start_program "$@"
    wait_for find_window || fail "no window appeared: $(tail -3 "$WORK/brannix.log")"
}

# Clicks into the address field, empties it and types host:port, as keyboard
# input through the X server (XTEST), not as events sent to the window.
type_server_address() {
    xdotool mousemove --window "$WINDOW" 110 36 click 1
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null
    xdotool key End
    xdotool key --repeat 40 BackSpace
    xdotool type --delay 20 "127.0.0.1:$PORT"
}
