#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""Checks the tree against its layer table (docs/layers.txt): every #include
of every source file and every target a CMakeLists.txt links must be one the
table allows its folder; no folder may use, directly or through others, a
folder that may use it, and the table lists the lowest layers first. Prints
each crossing, cycle and row out of order, and exits 1 when there is one.

    scripts/check_layers.py [--root DIR] [--qt-include DIR]
"""

import argparse
import glob
import os
import re
import sys

import cmake_reader

EXTERNAL = {"std", "posix", "rapidjson", "benchmark", "Threads"}
QT_MODULES = {"QtCore", "QtGui", "QtWidgets", "QtTest", "QtDBus", "QtSql", "QtNetwork"}
# The libraries' CMake names as the table writes them.
LINK_NAMES = {
    "RapidJSON::RapidJSON": "rapidjson",
    "benchmark::benchmark": "benchmark",
    "Threads::Threads": "Threads",
}
ALWAYS_LINKED = {"brannix_flags"}
# target_link_libraries' words that are no library.
LINK_KEYWORDS = {
    "PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE",
    "LINK_INTERFACE_LIBRARIES", "debug", "optimized", "general",
}
# Our own functions that link: the name, then lists after keywords.
LINKING_FUNCTIONS = {"brannix_add_test", "brannix_add_fuzzer"}
FUNCTION_KEYWORDS = {"SOURCES", "LIBS", "ENV"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")
# Where quoted includes are looked up, in the build's order.
INCLUDE_ROOTS = ("src", "tools", "tests", ".")
SOURCE_TREES = ("src", "tools", "tests", "bench", "fuzz")

STD_HEADERS = set(
    """algorithm any array atomic barrier bit bitset cassert cctype cerrno cfloat charconv chrono
    cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
    csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
    exception execution expected filesystem format forward_list fstream functional future
    initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
    memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
    regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version assert.h ctype.h errno.h float.h inttypes.h limits.h locale.h math.h setjmp.h
    signal.h stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h wchar.h""".split()
)


class Row:
    def __init__(self, folder, targets, uses, line):
        self.folder = folder
        self.targets = [] if targets == "-" else targets.split(",")
        self.uses = set(uses)
        self.line = line


def read_table(path):
    rows = {}
    with open(path, encoding="utf-8") as table:
        for number, text in enumerate(table, 1):
            text = text.split("#", 1)[0].split()
            if not text:
                continue
            if len(text) < 2:
                sys.exit(f"{path}:{number}: a row needs a folder and its targets")
            if text[0] in rows:
                sys.exit(f"{path}:{number}: a second row of {text[0]} (the first on line {rows[text[0]].line})")
            rows[text[0]] = Row(text[0], text[1], text[2:], number)
    return rows


def target_folders(rows):
    """The folder of each target the table names."""
    return {target: row.folder for row in rows.values() for target in row.targets}


def used_folders(row, rows, target_folder):
    """The other folders a row may use: named, through one of their headers
    or through one of their targets."""
    used = set()
    for use in row.uses:
        folder = use if use in rows else folder_of(use, rows) or target_folder.get(use)
        if folder and folder != row.folder:
            used.add(folder)
    return used


def table_cycles(rows):
    """Each set of folders that may use each other, directly or through
    others, as one path from a folder back to it ("a -> b -> a")."""
    target_folder = target_folders(rows)
    graph = {folder: used_folders(row, rows, target_folder) for folder, row in rows.items()}
    cycles, seen = [], set()
    for start in graph:  # in the table's order
        path = path_back(graph, start)
        if path and frozenset(path) not in seen:
            seen.add(frozenset(path))
            cycles.append(" -> ".join(path + [start]))
    return cycles


def rows_out_of_order(rows):
    """Each use of a folder whose row comes later: the rows go lowest first."""
    target_folder = target_folders(rows)
    found = []
    for row in rows.values():
        for used in sorted(used_folders(row, rows, target_folder)):
            if rows[used].line > row.line:
                found.append(
                    f"docs/layers.txt:{row.line}: {row.folder} may use {used}, whose row"
                    f" (line {rows[used].line}) comes later; the rows go lowest layer first"
                )
    return found


def path_back(graph, start):
    """The shortest path of uses from start that leads back to it, or None."""
    came_from = {start: None}
    queue = [start]
    for folder in queue:
        for used in sorted(graph[folder]):
            if used == start:
                path = [folder]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                return path[::-1]
            if used not in came_from:
                came_from[used] = folder
                queue.append(used)
    return None


def folder_of(path, rows):
    """The deepest folder of the table that holds path (a tree-relative path)."""
    parts = path.split("/")
    for end in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:end])
        if folder in rows:
            return folder
    return None


def qt_headers(qt_include):
    """Qt's header names (QString, QtTest) by module."""
    modules = {}
    for module in QT_MODULES:
        for header in glob.glob(os.path.join(qt_include, module, "Q*")):
            modules.setdefault(os.path.basename(header), module)
    return modules


def default_qt_include():
    for candidate in glob.glob("/usr/include/*/qt6") + ["/usr/include/qt6"]:
        if os.path.isdir(os.path.join(candidate, "QtCore")):
            return candidate
    return None


def system_use(header, qt):
    """What a <header> include uses, in the table's words."""
    first = header.split("/", 1)[0]
    if first in QT_MODULES:
        return "Qt6::" + first[2:]
    if header in qt:
        return "Qt6::" + qt[header][2:]
    if first == "rapidjson":
        return "rapidjson"
    if first == "benchmark":
        return "benchmark"
    if header in STD_HEADERS:
        return "std"
    if header.startswith("Q"):
        return "Qt6::?"  # a Qt header of a module no row may use
    return "posix"


class Checker:
    def __init__(self, root, rows, qt):
        self.root = root
        self.rows = rows
        self.qt = qt
        self.crossings = []
        self.target_folder = target_folders(rows)

    def crossing(self, where, what):
        self.crossings.append(f"{where}: {what}")

    def allowed(self, folder, used_folder, header=None):
        row = self.rows[folder]
        return used_folder == folder or used_folder in row.uses or (header in row.uses)

    def resolve(self, name):
        for base in INCLUDE_ROOTS:
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(os.path.join(self.root, path)):
                return path
        return None

    def check_includes(self, path, folder):
        with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = re.match(r'\s*#\s*include\s*([<"])([^">]+)[">]', line)
                if not match:
                    continue
                where = f"{path}:{number}"
                kind, name = match.groups()
                if kind == "<":
                    use = system_use(name, self.qt)
                    if use not in self.rows[folder].uses:
                        self.crossing(where, f"includes <{name}> ({use}), which {folder} may not use")
                    continue
                if name.endswith(".moc"):
                    continue  # written by moc beside the source
                if "/" not in name:
                    self.crossing(where, f'includes "{name}" without its folder')
                    continue
                header = self.resolve(name)
                if header is None:
                    self.crossing(where, f'includes "{name}", which is in no folder of the tree')
                    continue
                used = folder_of(header, self.rows)
                if used is None or not self.allowed(folder, used, header):
                    self.crossing(
                        where, f'includes "{name}" ({used or header}), which {folder} may not use'
                    )

    def read_listing(self, cmake_file):
        with open(os.path.join(self.root, cmake_file), encoding="utf-8") as listing:
            try:
                return cmake_reader.commands(listing.read())
            except cmake_reader.CMakeError as error:
                self.crossing(cmake_file, f"cannot be read: {error}")
                return []

    def defines_targets(self, cmake_file):
        names = {"add_library", "add_executable", "target_link_libraries"} | LINKING_FUNCTIONS
        return any(name in names for name, _ in self.read_listing(cmake_file))

    def links_of(self, listing):
        """(target, item) for each library a listing links."""
        links = []
        for name, words in listing:
            if name == "target_link_libraries" and words:
                links += [(words[0], item) for item in words[1:] if item not in LINK_KEYWORDS]
            elif name in LINKING_FUNCTIONS and words:
                libs = False
                for word in words[1:]:
                    if word in FUNCTION_KEYWORDS:
                        libs = word == "LIBS"
                    elif libs:
                        links.append((words[0], word))
        # A quoted list still links each of its elements.
        return [(target, part) for target, item in links for part in cmake_reader.split_list(item)]

    def check_link(self, cmake_file, folder, target, item):
        row = self.rows[folder]
        names = cmake_reader.linked_by_expression(item)
        if names is None:
            self.crossing(cmake_file, f"{target} links {item}, which names no library the check can read")
            return
        for name in names:
            # What a variable holds is checked where it is given (the LIBS
            # of brannix_add_test); the function's own body names it only.
            if "${" in name or name in ALWAYS_LINKED:
                continue
            name = LINK_NAMES.get(name, name)
            if name.startswith("Qt6::") or name in EXTERNAL:
                if name not in row.uses:
                    self.crossing(cmake_file, f"{target} links {name}, which {folder} may not use")
                continue
            owner = self.target_folder.get(name)
            if owner is None:
                self.crossing(cmake_file, f"{target} links {name}, which no row of the table names")
            elif not (owner == folder or owner in row.uses or name in row.uses):
                self.crossing(cmake_file, f"{target} links {name} ({owner}), which {folder} may not use")

    def check_links(self, cmake_file, folder):
        listing = self.read_listing(cmake_file)
        row = self.rows[folder]
        for name, words in listing:
            if name == "add_library" and words and "${" not in words[0]:
                if not {"IMPORTED", "ALIAS"} & set(words) and words[0] not in row.targets:
                    self.crossing(cmake_file, f"defines {words[0]}, which the row of {folder} does not name")
        for target, item in self.links_of(listing):
            self.check_link(cmake_file, folder, target, item)

    def run(self):
        for tree in SOURCE_TREES:
            for directory, subdirectories, files in os.walk(os.path.join(self.root, tree)):
                subdirectories[:] = sorted(d for d in subdirectories if d not in ("data", "corpus"))
                relative = os.path.relpath(directory, self.root)
                for name in sorted(files):
                    path = f"{relative}/{name}"
                    if name == "CMakeLists.txt":
                        folder = relative if relative in self.rows else folder_of(path, self.rows)
                        if folder is not None:
                            self.check_links(path, folder)
                        elif self.defines_targets(path):
                            self.crossing(path, "its folder has no row in the layer table")
                    elif name.endswith(SOURCE_SUFFIXES):
                        folder = folder_of(path, self.rows)
                        if folder is None:
                            self.crossing(path, "its folder has no row in the layer table")
                        else:
                            self.check_includes(path, folder)
        return self.crossings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--qt-include", default=None)
    args = parser.parse_args()
    qt_include = args.qt_include or default_qt_include()
    if not qt_include or not os.path.isdir(os.path.join(qt_include, "QtCore")):
        sys.exit("check_layers: Qt's headers not found (give --qt-include)")
    rows = read_table(os.path.join(args.root, "docs", "layers.txt"))
    crossings = [f"docs/layers.txt: a cycle of uses: {cycle}" for cycle in table_cycles(rows)]
    crossings += rows_out_of_order(rows)
    crossings += Checker(args.root, rows, qt_headers(qt_include)).run()
    for crossing in crossings:
        print(crossing)
    if crossings:
        print(f"check_layers: {len(crossings)} crossing(s) of docs/layers.txt")
        return 1
    print(f"check_layers: every include and link keeps to docs/layers.txt ({len(rows)} rows)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
