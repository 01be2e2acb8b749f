#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""Reads the running program's windows through the accessibility bus
(AT-SPI) as a screen reader does, and checks what a listener would hear.

  read_accessible.py window TITLE LABEL...   the main window after a reply
  read_accessible.py menu                    the open pop-up menu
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


def check_window(title, labels):
    app = program()
    frames = [w for w in app if w.getRoleName() == "frame"]
    if [f.name for f in frames] != [title]:
        return [f"frames {[described(f) for f in frames]}, wanted one named {title!r}"]
    nodes = list(walk(frames[0]))
    faults = []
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
    faults = until_heard(lambda: check_window(argv[2], argv[3:])) if argv[1] == "window" \
        else check_menu()
    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print("PASS:", " ".join(argv[1:]))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
