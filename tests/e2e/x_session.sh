# Helpers for the end-to-end scripts that run the built program on a real X
# display (Xvfb). Sourced after the script has set WORK (its scratch folder)
# and SKIP (the exit code ctest reads as "skipped").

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

# Starts Xvfb on a display it picks itself (a free one); sets XVFB_PID and
# exports DISPLAY.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    wait_for file_has_line "$WORK/display" || fail "Xvfb did not start: $(tail -1 "$WORK/xvfb.log")"
    DISPLAY=:$(head -1 "$WORK/display")
    export DISPLAY
}

# Starts the built program on that display in the scratch folder, with an
# address list there (which spares the first-run note about creating one);
# sets APP_PID. Descriptor 4 (a pipe some scripts hold) is not passed on.
start_program() {  # <brannix>
    printf 'localhost\r\n' >"$WORK/adrlist.txt"
    (cd "$WORK" && QT_QPA_PLATFORM=xcb exec "$1") >"$WORK/brannix.log" 2>&1 4>&- &
    APP_PID=$!
}
