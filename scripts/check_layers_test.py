#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""Runs scripts/check_layers.py on small trees of its own: a table whose
folders may use each other, and links written as CMake allows them (across
lines, with comments, keywords, quotes and generator expressions). Each case
gives the exit status and what the report must and must not say.

    scripts/check_layers_test.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

TABLE_HEAD = "# folder   targets   may use\n"
# Two folders of which the lower may not use the upper.
TWO_LAYERS = TABLE_HEAD + "src/low   low_lib   std\nsrc/high  high_lib  src/low std\n"
HIGH_SOURCE = {"src/high/High.cpp": '#include "low/Low.h"\n', "src/low/Low.h": "#pragma once\n"}


def listing(text):
    return {**HIGH_SOURCE, "src/low/CMakeLists.txt": text}


# name, table, files, exit status, what the report says, what it must not say
CASES = [
    ("the tree keeps to its table", TWO_LAYERS,
     listing("add_library(low_lib STATIC Low.h)\n"), 0, ["every include and link keeps"], []),
    ("two folders that may use each other", TABLE_HEAD
     + "src/low   low_lib   src/high std\nsrc/high  high_lib  src/low std\n",
     HIGH_SOURCE, 1, ["a cycle of uses: src/low -> src/high -> src/low"], []),
    ("a cycle through a third folder and a header", TABLE_HEAD
     + "src/a  a_lib  src/c/C.h std\nsrc/b  b_lib  src/a std\nsrc/c  c_lib  b_lib std\n",
     {}, 1, ["a cycle of uses: src/a -> src/c -> src/b -> src/a"], []),
    ("a row above one it may use", TABLE_HEAD
     + "src/high  high_lib  src/low std\nsrc/low   low_lib   std\n",
     HIGH_SOURCE, 1, ["docs/layers.txt:2: src/high may use src/low, whose row (line 3) comes later"],
     ["cycle"]),
    ("a second row of a folder", TWO_LAYERS + "src/low  -  std\n",
     HIGH_SOURCE, 1, ["a second row of src/low (the first on line 2)"], []),
    ("a link on a line of its own, after a keyword and a comment", TWO_LAYERS,
     listing("target_link_libraries(low_lib # what it needs (none above it)\n"
             "  PUBLIC\n    high_lib)\n"),
     1, ["low_lib links high_lib (src/high), which src/low may not use"], []),
    ("a comment that names a library links nothing", TWO_LAYERS,
     listing("target_link_libraries(low_lib PRIVATE # not high_lib\n)\n"
             "#[[ target_link_libraries(low_lib high_lib) ]]\n"),
     0, [], ["high_lib"]),
    ("a quoted list and a bracket argument", TWO_LAYERS,
     listing('target_link_libraries(low_lib INTERFACE "Qt6::Core;high_lib" [=[Threads::Threads]=])\n'),
     1, ["links Qt6::Core, which src/low may not use", "links high_lib (src/high)",
         "links Threads, which src/low may not use"], []),
    ("a link inside a condition's generator expression", TWO_LAYERS,
     listing("target_link_libraries(low_lib PRIVATE\n"
             "  $<$<CONFIG:Debug>:$<BUILD_INTERFACE:high_lib>>)\n"),
     1, ["low_lib links high_lib (src/high)"], []),
    ("a generator expression that names no library", TWO_LAYERS,
     listing("target_link_libraries(low_lib PRIVATE $<TARGET_FILE:high_lib>)\n"),
     1, ["names no library the check can read"], []),
    ("a test's libraries", TWO_LAYERS,
     listing("brannix_add_test(tst_low SOURCES tst_low.cpp\n  LIBS low_lib\n"
             "       high_lib ENV A=1)\n"),
     1, ["tst_low links high_lib (src/high)"], ["links A=1", "links tst_low.cpp"]),
    ("a listing that never closes its command", TWO_LAYERS,
     listing("target_link_libraries(low_lib PRIVATE\n"), 1, ["cannot be read"], []),
]


def write_tree(root, table, files):
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "docs", "layers.txt"), "w", encoding="utf-8") as out:
        out.write(table)
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write(text)
    qt_core = os.path.join(root, "qt", "QtCore")
    os.makedirs(qt_core)
    open(os.path.join(qt_core, "QString"), "w", encoding="utf-8").close()


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, table, files, status, said, unsaid in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, table, files)
                run = subprocess.run(
                    [sys.executable, CHECKER, "--root", root, "--qt-include", os.path.join(root, "qt")],
                    capture_output=True, text=True, check=False,
                )
                report = run.stdout + run.stderr
                self.assertEqual(run.returncode, status, report)
                for text in said:
                    self.assertIn(text, report)
                for text in unsaid:
                    self.assertNotIn(text, report)


if __name__ == "__main__":
    unittest.main()
