#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Opens a qw:// link as the desktop does: the menu entry installed in a
# data folder of the test's own is the default handler of the scheme
# (xdg-mime), and xdg-open starts it through the launcher with the link.
# With the program already running in this session, the later start hands
# the link over and ends; the running window shows the local QuakeWorld
# server's address and port and its reply, read through the accessibility
# bus. A hostile link opens an error box instead and changes nothing.
#   qw_link.sh <brannix> <brannix-qwlocal> <read_accessible.py>
#              <brannix-launch> <brannix.desktop>
# Exit 77: a tool this test needs is not installed.
set -u

BRANNIX=$1 QWLOCAL=$2 READER=$3 LAUNCHER=$4 DESKTOP_ENTRY=$5
SKIP=77
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
PYTHON=/usr/bin/python3  # Debian's, which has pyatspi
HOSTNAME="Linked server" TIMELIMIT=25 MAP=start

. "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xprop xdotool dbus-launch dbus-send xdg-mime xdg-open timeout \
    update-desktop-database "$PYTHON" "$BUS_LAUNCHER"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit $SKIP; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/brannix-link-XXXXXX")
XVFB_PID= WM_PID= SERVER_PID= APP_PID= A11Y_PID= DBUS_SESSION_BUS_PID=

cleanup() {
    stop_and_remove_work $APP_PID $A11Y_PID $SERVER_PID $WM_PID $DBUS_SESSION_BUS_PID $XVFB_PID
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A desktop of the test's own: its folders, no desktop environment that
# xdg-open would hand the link to, no web browser to fall back on.
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID \
    KDE_FULL_SESSION
# The entry's folder comes first among the data folders; the system's stay
# behind it for the buses' own schemas.
SHARE="$WORK/share"
export XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" \
    XDG_DATA_DIRS="$SHARE:/usr/local/share:/usr/share" XDG_RUNTIME_DIR="$WORK/run" BROWSER=/bin/false
mkdir -p "$XDG_DATA_HOME/brannix" "$XDG_CONFIG_HOME" "$SHARE/applications" \
    "$XDG_RUNTIME_DIR" "$WORK/bin"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'localhost\r\n' >"$XDG_DATA_HOME/brannix/adrlist.txt"

# The launcher beside the program, as installed, on PATH for the entry's Exec.
cp "$LAUNCHER" "$WORK/bin/brannix-launch"
ln -s "$BRANNIX" "$WORK/bin/brannix"
PATH="$WORK/bin:$PATH"
export PATH
cp "$DESKTOP_ENTRY" "$SHARE/applications/brannix.desktop"
update-desktop-database "$SHARE/applications" || fail "update-desktop-database failed"
handler=$(xdg-mime query default x-scheme-handler/qw)
[ "$handler" = brannix.desktop ] || fail "the handler of qw:// is \"$handler\", not brannix.desktop"

start_display
start_buses
start_window_manager
start_server --hostname "$HOSTNAME" --players 1 --maxclients 4 --timelimit "$TIMELIMIT"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program_window "$BRANNIX"
BEFORE=$(xdotool getwindowname "$WINDOW")

# xdg-open waits for the launcher, and the launcher for the later start:
# it ends with status 0 once the running program has the link.
open_link() {  # <link>
    timeout 30 xdg-open "$1" >"$WORK/xdg-open.log" 2>&1 \
        || fail "xdg-open $1 did not end with 0: $(tail -3 "$WORK/xdg-open.log")"
}
open_link "qw://127.0.0.1:$PORT"
TITLE="127.0.0.1:$PORT"
wait_for title_is "$TITLE" || fail "title is \"$(xdotool getwindowname "$WINDOW")\", not \"$TITLE\""
"$PYTHON" "$READER" window "$TITLE" "$HOSTNAME" "$MAP" "$TIMELIMIT" " 1 / 4" || exit 1

error_box() { xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1; }
open_link 'qw://a;quit'
wait_for error_box || fail "no error box for a hostile link"
title_is "$TITLE" || fail "a hostile link changed the title to \"$(xdotool getwindowname "$WINDOW")\""
kill -0 "$APP_PID" || fail "the program ended"
[ "$BEFORE" != "$TITLE" ] || fail "the window showed $TITLE before the link"
echo "PASS: xdg-open hands qw:// links to the running program, which shows the server or refuses"
