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
                                             its refresh is over, in order,
                                             each "server|map|players", and
                                             its status line's counts
  read_accessible.py status TEXT             the Server Browser's status line
                                             reads TEXT once its refresh is
                                             over
  read_accessible.py layout                  the Server Browser's Refresh and
                                             Stop buttons and status line lie
                                             inside its window, its players
                                             table a third of its height
  read_accessible.py row-position SERVER     prints the centre of that row's
                                             first cell, in screen pixels,
                                             once the refresh is over
  read_accessible.py settings KEY=VALUE...   the Server Browser's settings
                                             table (the selected server's)
                                             holds each KEY with its VALUE

The program replaces objects while it runs: the browser's table drops every
cell object each time an answer sorts it anew. A read that meets an object
that went away is not heard yet and is asked again, as a reader would.
"""
import sys
import time

import pyatspi
from gi.repository import GLib


class Vanished(Exception):
    """An object went away while it was being read."""


def walk(node, inside=lambda node: True):
    """node and, where inside(node) holds, what it holds, depth first."""
    yield node
    if not inside(node):
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            raise Vanished(f"child {i} of {node.getRoleName()} {node.name!r}")
        yield from walk(child, inside)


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


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def still_there(node, what):
    """node, unless it went away (None, or there but defunct)."""
    if node is None or node.getState().contains(pyatspi.STATE_DEFUNCT):
        raise Vanished(what)
    return node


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
    for node in walk(program()):
        if node.getRoleName() == "popup menu" and showing(node):
            items = [still_there(node.getChildAtIndex(i), f"menu item {i}")
                     for i in range(node.childCount)]
            got = [(i.getRoleName(), i.name) for i in items]
            item = lambda name: ("menu item", name)
            wanted = [item("About"), item("ListEditor"), item("Server Browser"), item("Join"),
                      ("separator", ""), item("QuakeWorld Characters"), ("separator", ""),
                      item("Exit")]
            return [] if got == wanted else [f"menu items {got}, wanted {wanted}"]
    return ["no showing popup menu"]


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def print_centre(find):
    """A check that prints the centre of the object find() returns with no
    faults, once it is there."""
    def check():
        node, faults = find()
        if not faults:
            print(*centre(node))
        return faults
    return check


def showing_object(role, name):
    for node in walk(program()):
        if node.getRoleName() == role and node.name == name and showing(node):
            return node, []
    return None, [f"no showing {role} {name!r}"]


def not_a_table(node):
    return node.getRoleName() != "table"


def of_role(nodes, role, name=None):
    return [n for n in nodes if n.getRoleName() == role and name in (None, n.name)]


def settled_browser():
    """The Server Browser's objects outside its tables (whose cells come and
    go) once its refresh is over, else None; and why not."""
    found = frames()
    named = [f for f in found if f.name == "Server Browser"]
    if len(named) != 1:
        return None, [f"frames {[described(f) for f in found]}, wanted one named 'Server Browser'"]
    nodes = list(walk(named[0], inside=not_a_table))
    stop, gauges = of_role(nodes, "push button", "Stop"), of_role(nodes, "progress bar")
    if len(stop) != 1 or len(gauges) != 1:
        return None, [f"Stop buttons {[described(n) for n in stop]} and progress bars "
                      f"{[described(n) for n in gauges]} in the browser, wanted one of each"]
    # While a refresh runs, Stop is enabled and the progress bar shows.
    if enabled(stop[0]) or showing(gauges[0]):
        return None, ["the refresh is not over: Stop is enabled or the progress bar shows"]
    return nodes, []


def server_table(nodes):
    tables = of_role(nodes, "table", "Servers")
    return tables[0] if len(tables) == 1 else None


def table_cell(table, row, column):
    return still_there(table.getAccessibleAt(row, column), f"cell {row}, {column}")


def browser_rows(node, named=("Server", "Address", "Map", "Players")):
    """Each row's cells by column header, or None before the table is there
    with the headers named."""
    if node is None:
        return None
    table = node.queryTable()
    # The headers as a reader hears them: the table's column header objects.
    # While the window is being laid out they may be there without names yet.
    headers = [n.name for n in walk(node) if n.getRoleName() == "table column header"]
    if len(headers) != table.nColumns or not set(named) <= set(headers):
        return None
    return [{headers[c]: table_cell(table, r, c).name for c in range(table.nColumns)}
            for r in range(table.nRows)]


def wanted_status(rows):
    """The status line once every row of "server|map|players/max" answered."""
    players = sum(int(row.split("|")[2].split("/")[0]) for row in rows)
    return f"{len(rows)} of {len(rows)} servers answered · {players} players"


def check_rows(wanted):
    nodes, faults = settled_browser()
    if faults:
        return faults
    rows = browser_rows(server_table(nodes))
    if rows is None:
        return ["no table \"Servers\" with its column headers in a frame \"Server Browser\""]
    got = [f"{row['Server']}|{row['Map']}|{row['Players']}" for row in rows]
    addresses = [row["Address"] for row in rows]
    if got != wanted:
        return [f"rows {got} at {addresses}, wanted {wanted}"]
    # The status bar's name, which a reader hears, follows at most once a second.
    lines, status = [n.name for n in of_role(nodes, "status bar")], wanted_status(wanted)
    return [] if lines == [status] else [f"status lines {lines}, wanted [{status!r}]"]


def check_status(text):
    nodes, faults = settled_browser()
    if faults:
        return faults
    lines = [n.name for n in of_role(nodes, "status bar")]
    return [] if lines == [text] else [f"status lines {lines}, wanted [{text!r}]"]


def check_settings(wanted):
    """Each "key=value" of wanted a row of the settings table, as a reader
    hears its cells under their headers."""
    nodes, faults = settled_browser()
    if faults:
        return faults
    tables = of_role(nodes, "table", "Settings")
    rows = browser_rows(tables[0], named=("Key", "Value")) if len(tables) == 1 else None
    if rows is None:
        return ["no table \"Settings\" with the headers Key and Value in the browser"]
    got = {row["Key"]: row["Value"] for row in rows}
    return [f"no setting {pair!r} in {got}" for pair in wanted
            if got.get(pair.split("=", 1)[0]) != pair.split("=", 1)[1]]


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def inside(part, whole):
    x, y, w, h = part
    left, top, width, height = whole
    return w > 0 and h > 0 and left <= x and top <= y and x + w <= left + width \
        and y + h <= top + height


def check_layout():
    """The window's own extents hold its parts (the X side checks that the
    window lies on the screen): both in the bus's coordinates, whatever the
    scale factor makes of them."""
    frame = [f for f in frames() if f.name == "Server Browser"]
    if len(frame) != 1:
        return ["no frame named 'Server Browser'"]
    window, nodes = extents(frame[0]), list(walk(frame[0], inside=not_a_table))
    parts = of_role(nodes, "push button", "Refresh") + of_role(nodes, "push button", "Stop") \
        + of_role(nodes, "status bar")
    faults = [] if len(parts) == 3 else [f"found {[described(n) for n in parts]}, wanted "
                                         "Refresh, Stop and the status bar"]
    faults += [f"{described(n)} at {extents(n)} is not inside the window at {window}"
               for n in parts if not (showing(n) and inside(extents(n), window))]
    players = of_role(nodes, "table", "Players")
    height = extents(players[0])[3] if len(players) == 1 else 0
    if 3 * height < window[3]:
        faults.append(f"the players table is {height} high in a window {window[3]} high")
    print(f"window {window}; players table {height} high")
    return faults


def settled_row(server):
    """The first cell of the server's row once the refresh is over."""
    nodes, faults = settled_browser()
    if faults:
        return None, faults
    node = server_table(nodes)
    table = node.queryTable() if node else None
    for r in range(table.nRows if table else 0):
        first = table_cell(table, r, 0)
        if first.name == server:
            return first, []
    return None, [f"no row of {server!r}"]


def heard(check):
    """check's faults; a read that met an object going away is not heard yet."""
    try:
        return check()
    except (GLib.Error, Vanished) as error:
        return [f"not heard yet: an object went away while it was read ({error})"]


def until_heard(check, tries=50):
    """What the reader waits for may still be on its way (the title shows the
    address as soon as it is typed, a refresh runs on): ask again for a while."""
    for _ in range(tries - 1):
        faults = heard(check)
        if not faults:
            return faults
        time.sleep(0.1)
    return heard(check)


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "window":
        faults = until_heard(lambda: check_window(args[0], args[1:]))
    elif command == "main":
        faults = until_heard(lambda: check_window(args[0], args[2:], alone=False, cell=args[1]))
    elif command == "rows":
        faults = until_heard(lambda: check_rows(args), tries=150)
    elif command == "status":
        faults = until_heard(lambda: check_status(args[0]), tries=50)
    elif command == "settings":
        faults = until_heard(lambda: check_settings(args))
    elif command == "layout":
        faults = until_heard(check_layout)
    elif command == "position":
        faults = until_heard(print_centre(lambda: showing_object(*args)))
    elif command == "row-position":
        faults = until_heard(print_centre(lambda: settled_row(*args)), tries=150)
    else:
        faults = until_heard(check_menu)
    if command in ("position", "row-position") and not faults:
        return 0
    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print("PASS:", " ".join(argv[1:]))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
