#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Runs the built program under a real window manager (openbox on Xvfb) and
# drives it with real X events: opens the address list editor, makes its
# save fail, and checks from the window manager's own lists that the error
# box opens above the program's windows with the focus, and that the focus
# goes back to the editor when the box is closed with Enter. Also checks
# what the desktop reads from the windows: class, titles, icons, allowed
# actions and stay-on-top state.
#   desktop_session.sh <brannix> <brannix.desktop>
# Exit 77: a tool this test needs is not installed.
set -u

BRANNIX=$1 DESKTOP_ENTRY=$2
SKIP=77

# A name the program defines once, in src/strings/ProgramStrings.h.
program_string() {
    sed -n "s/^inline const QString $1 = QStringLiteral(\"\(.*\)\");$/\1/p" \
        "$(dirname "$0")/../../src/strings/ProgramStrings.h"
}
REPORT_TITLE=$(program_string kApplicationTitle)
MAIN_TITLE=$(program_string kMainWindowTitle)
[ -n "$REPORT_TITLE" ] && [ -n "$MAIN_TITLE" ] || { echo "FAIL: no titles in src/strings/ProgramStrings.h"; exit 1; }

. "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xdotool xprop xwininfo dbus-launch

WORK=$(mktemp -d "${TMPDIR:-/tmp}/brannix-desktop-XXXXXX")
XVFB_PID= WM_PID= APP_PID= DBUS_SESSION_BUS_PID=

cleanup() { stop_and_remove_work $APP_PID $WM_PID $DBUS_SESSION_BUS_PID $XVFB_PID; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The window ids of the root window property (bottom to top for the
# stacking list), in xdotool's decimal form.
root_windows() {
    xprop -root "$1" | sed 's/^[^#]*#//' | tr ',' '\n' | while read -r id; do
        [ -n "$id" ] && printf '%d\n' "$id"
    done
}

active_window() { root_windows _NET_ACTIVE_WINDOW; }
is_active() { [ "$(active_window)" = "$1" ]; }

# The visible window whose title is exactly $2, stored in the variable $1.
find_titled() {
    found=$(xdotool search --onlyvisible --name "^$(echo "$2" | sed 's/[.]/\\./g')\$" 2>/dev/null | head -1)
    [ -n "$found" ] && eval "$1=$found"
}

# The position of a window in the stacking order (0 is the bottom).
stack_position() { root_windows _NET_CLIENT_LIST_STACKING | grep -nx "$1" | cut -d: -f1; }

property() { xprop -id "$1" "$2" 2>/dev/null; }

check_title() {  # <window> <title>
    property "$1" WM_NAME | grep -qxF "WM_NAME(STRING) = \"$2\"" \
        || property "$1" WM_NAME | grep -qxF "WM_NAME(UTF8_STRING) = \"$2\"" \
        || fail "WM_NAME is $(property "$1" WM_NAME), not \"$2\""
    property "$1" _NET_WM_NAME | grep -qxF "_NET_WM_NAME(UTF8_STRING) = \"$2\"" \
        || fail "_NET_WM_NAME is $(property "$1" _NET_WM_NAME), not \"$2\""
}

# The class must be the menu entry's StartupWMClass, so the desktop ties
# the window to brannix.desktop.
check_class() {  # <window>
    class=$(sed -n 's/^StartupWMClass=//p' "$DESKTOP_ENTRY")
    [ -n "$class" ] || fail "$DESKTOP_ENTRY has no StartupWMClass"
    property "$1" WM_CLASS | grep -q ", \"$class\"\$" \
        || fail "WM_CLASS is $(property "$1" WM_CLASS), class is not \"$class\""
}

check_icon() {  # <window>
    [ "$(xprop -id "$1" -notype _NET_WM_ICON 2>/dev/null | wc -c)" -gt 1000 ] \
        || fail "window $1 has no icon: $(property "$1" _NET_WM_ICON | head -c 200)"
}

# A small tool window that stays on top.
check_tool_window() {  # <window>
    property "$1" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY \
        || fail "not a tool window: $(property "$1" _NET_WM_WINDOW_TYPE)"
    property "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE \
        || fail "does not stay on top: $(property "$1" _NET_WM_STATE)"
}

check_main_window() {
    actions=$(property "$MAIN" _NET_WM_ALLOWED_ACTIONS)
    echo "$actions" | grep -q _NET_WM_ACTION_CLOSE || fail "odd allowed actions: $actions"
    for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
        echo "$actions" | grep -q "_NET_WM_ACTION_$action" && fail "main window allows $action: $actions"
    done
    check_title "$MAIN" "$MAIN_TITLE"
    check_class "$MAIN"
    check_icon "$MAIN"
}

# GroupBox1 opens the editor on a double click; its caption row, clear of
# the controls inside it, is at the top of the main window.
open_editor() {
    xdotool mousemove --window "$MAIN" 150 13 click --repeat 2 --delay 80 1
    wait_for find_titled EDITOR "Address List Editor" || fail "the editor did not open"
    wait_for is_active "$EDITOR" || fail "the editor did not take the focus"
}

# Types a new address into the editor's box and presses "Add to List".
add_address() {
    xdotool mousemove --window "$EDITOR" 100 18 click 1
    xdotool type --delay 20 "newhost"
    xdotool mousemove --window "$EDITOR" 64 44 click 1
}

# The box's frame sits in the middle of the screen; the frame is drawn once
# the box is shown, so it may shift the box by up to half its width.
check_centred() {  # <window>
    geometry=$(xwininfo -id "$1")
    value() { echo "$geometry" | sed -n "s/^ *$1: *//p"; }
    set -- $(property "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ $# -eq 4 ] || fail "the window manager gave the box no frame extents"
    dx=$(($(value "Absolute upper-left X") + ($(value Width) + $2 - $1) / 2 - 640))
    dy=$(($(value "Absolute upper-left Y") + ($(value Height) + $4 - $3) / 2 - 400))
    [ ${dx#-} -le 12 ] && [ ${dy#-} -le 12 ] \
        || fail "the box is $dx, $dy pixels off the centre of the 1280x800 screen: $geometry"
}

check_box_on_top() {
    box=$(stack_position "$BOX") editor=$(stack_position "$EDITOR") main=$(stack_position "$MAIN")
    [ -n "$box" ] && [ -n "$editor" ] && [ -n "$main" ] \
        || fail "windows missing from the stacking list: $(xprop -root _NET_CLIENT_LIST_STACKING)"
    [ "$box" -gt "$editor" ] && [ "$box" -gt "$main" ] \
        || fail "the box is at $box in the stacking order, the editor at $editor, the main window at $main"
    wait_for is_active "$BOX" || fail "the box is not active; the active window is $(active_window)"
    property "$BOX" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$EDITOR")" \
        || fail "the box is not transient for the editor: $(property "$BOX" WM_TRANSIENT_FOR)"
    check_centred "$BOX"
    check_title "$BOX" "$REPORT_TITLE"
    check_class "$BOX"
}

box_gone() { ! xdotool search --onlyvisible --name "^$REPORT_TITLE\$" >/dev/null 2>&1; }

start_display
start_bus
start_window_manager
start_program "$BRANNIX"
wait_for find_titled MAIN "$MAIN_TITLE" || fail "no main window: $(tail -3 "$WORK/brannix.log")"
check_main_window

open_editor
check_title "$EDITOR" "Address List Editor"
check_class "$EDITOR"
check_icon "$EDITOR"
check_tool_window "$EDITOR"

# The list was read at start; from now on its name leads into a folder that
# is not there, so the save cannot create the file, whoever runs the test
# (a folder in the list's place would be refused before any save).
rm "$WORK/adrlist.txt" && ln -s no-such-folder/adrlist.txt "$WORK/adrlist.txt"
add_address
wait_for find_titled BOX "$REPORT_TITLE" || fail "no error box appeared: $(tail -3 "$WORK/brannix.log")"
check_box_on_top

xdotool key Return
wait_for box_gone || fail "Enter did not close the box"
wait_for is_active "$EDITOR" || fail "the focus went to $(active_window), not back to the editor ($EDITOR)"

open_about_window "$MAIN"
check_title "$ABOUT" "About..."
check_class "$ABOUT"
check_icon "$ABOUT"
check_tool_window "$ABOUT"

echo "PASS: the error box opened above the editor with the focus and gave it back; class, titles, icons and borders as the desktop entry expects"
