#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""Reads the running program's windows through the accessibility bus
(AT-SPI) as a screen reader does, and checks what a listener would hear.

  read_accessible.py window TITLE LABEL...   the main window after a reply
  read_accessible.py main TITLE CELL LABEL... the same beside other windows,
                                             a grid cell holding CELL too
  read_accessible.py menu                    the open pop-up menu
  read_accessible.py position ROLE NAME      prints the centre of the showing
                                             object, in screen pixels
  read_accessible.py rows ROW...             the Server Browser's rows once
                                             every server has answered, in
                                             order, each "server|map|players"
  read_accessible.py row-position SERVER     prints the centre of that row's
                                             first cell, in screen pixels
"""
import sys
import time

import pyatspi


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for app in desktop:
            if app is not None and app.name.lower().startswith("brannix"):
                return app
        time.sleep(0.1)
    sys.exit("FAIL: the program is not on the accessibility bus")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def described(node):
    return f"{node.getRoleName()} {node.name!r}"


def frames():
    return [w for w in program() if w.getRoleName() == "frame"]


def check_window(title, labels, alone=True, cell=None):
    found = frames()
    named = [f for f in found if f.name == title]
    if (alone and len(found) != 1) or len(named) != 1:
        wanted = "one" if alone else "one of them"
        return [f"frames {[described(f) for f in found]}, wanted {wanted} named {title!r}"]
    nodes = list(walk(named[0]))
    faults = []
    if cell is not None:
        cells = [n.name for n in nodes if n.getRoleName() == "table cell"]
        if not any(cell in name for name in cells):
            faults.append(f"no grid cell with {cell!r} in {cells}")
    shown_labels = [n.name for n in nodes if n.getRoleName() == "label" and showing(n)]
    faults += [f"no showing label {t!r} in {shown_labels}" for t in labels if t not in shown_labels]
    wanted = [("push button", "Info"), ("push button", "Edit Address List"),
              ("text", "QuakeWorld Server Address"), ("text", "Port")]
    present = {(n.getRoleName(), n.name) for n in nodes}
    faults += [f"no {role} {name!r} in {sorted(present)}" for role, name in wanted
               if (role, name) not in present]
    gauges = [n for n in nodes if n.getRoleName() == "progress bar"]
    if len(gauges) != 1 or gauges[0].queryValue().maximumValue != 200:
        faults.append(f"progress bars {[described(g) for g in gauges]}, wanted one up to 200")
    fillers = [described(n) for n in nodes if n.getRoleName() == "filler" and n.name == ""]
    print(f"read {len(nodes)} objects; unnamed fillers (panels): {len(fillers)}")
    return faults


def check_menu():
    for _ in range(50):
        for node in walk(program()):
            if node.getRoleName() == "popup menu" and showing(node):
                items = [node.getChildAtIndex(i) for i in range(node.childCount)]
                got = [(i.getRoleName(), i.name) for i in items]
                item = lambda name: ("menu item", name)
                wanted = [item("About"), item("ListEditor"), item("Server Browser"),
                          ("separator", ""), item("QuakeWorld Characters"), ("separator", ""),
                          item("Exit")]
                return [] if got == wanted else [f"menu items {got}, wanted {wanted}"]
        time.sleep(0.1)
    return ["no showing popup menu"]


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def print_position(role, name):
    for _ in range(50):
        for node in walk(program()):
            if node.getRoleName() == role and node.name == name and showing(node):
                print(*centre(node))
                return []
        time.sleep(0.1)
    return [f"no showing {role} {name!r}"]


def server_table():
    for frame in frames():
        if frame.name == "Server Browser":
            for node in walk(frame):
                if node.getRoleName() == "table" and node.name == "Servers":
                    return node
    return None


def browser_rows():
    """Each row's cells by column header, or None before the table is there."""
    node = server_table()
    if node is None:
        return None
    table = node.queryTable()
    # The headers as a reader hears them: the table's column header objects.
    # While the window is being laid out they may be there without names yet.
    headers = [n.name for n in walk(node) if n.getRoleName() == "table column header"]
    if len(headers) != table.nColumns or not {"Server", "Address", "Map", "Players"} <= set(headers):
        return None
    return [{headers[c]: table.getAccessibleAt(r, c).name for c in range(table.nColumns)}
            for r in range(table.nRows)]


def check_rows(wanted):
    rows = browser_rows()
    if rows is None:
        return ["no table \"Servers\" with its column headers in a frame \"Server Browser\""]
    got = [f"{row['Server']}|{row['Map']}|{row['Players']}" for row in rows]
    addresses = [row["Address"] for row in rows]
    return [] if got == wanted else [f"rows {got} at {addresses}, wanted {wanted}"]


def print_row_position(server):
    node = server_table()
    table = node.queryTable() if node else None
    for r in range(table.nRows if table else 0):
        cell = table.getAccessibleAt(r, 0)
        if cell.name == server:
            print(*centre(cell))
            return []
    return [f"no row of {server!r}"]


def until_heard(check, tries=50):
    """The title shows the address as soon as it is typed, so the reply may
    still be on its way when the reader starts: ask again for a while."""
    for _ in range(tries - 1):
        faults = check()
        if not faults:
            return faults
        time.sleep(0.1)
    return check()


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "window":
        faults = until_heard(lambda: check_window(args[0], args[1:]))
    elif command == "main":
        faults = until_heard(lambda: check_window(args[0], args[2:], alone=False, cell=args[1]))
    elif command == "rows":
        faults = until_heard(lambda: check_rows(args), tries=150)
    elif command == "position":
        faults = print_position(*args)
    elif command == "row-position":
        faults = print_row_position(*args)
    else:
        faults = check_menu()
    if command in ("position", "row-position") and not faults:
        return 0
    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print("PASS:", " ".join(argv[1:]))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
