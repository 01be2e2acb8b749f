# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""Reads a CMakeLists.txt as CMake does, far enough to pick out its commands
and their arguments: comments (# and #[[ ]]), quoted and bracket arguments,
arguments across lines, nested parentheses, lists split at their semicolons
and generator expressions kept whole. scripts/check_layers.py uses it.
"""

import re


class CMakeError(Exception):
    """A listing that cannot be split into commands."""


BRACKET_OPEN = re.compile(r"\[(=*)\[")
COMMAND_NAME = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)[ \t]*\(")


def read_bracket(text, at):
    """A bracket text ([[...]], [=[...]=]) opening at `at`: (end, content),
    or None when none opens there."""
    opening = BRACKET_OPEN.match(text, at)
    if not opening:
        return None
    closing = "]" + opening.group(1) + "]"
    end = text.find(closing, opening.end())
    if end < 0:
        raise CMakeError(f"a bracket opened at offset {at} is never closed")
    return end + len(closing), text[opening.end() : end]


def skip_comment(text, at):
    """The position after the comment whose # is at `at`."""
    bracket = read_bracket(text, at + 1)
    if bracket:
        return bracket[0]
    end = text.find("\n", at)
    return len(text) if end < 0 else end


def read_quoted(text, at):
    """A quoted argument from its opening quote: (end, value)."""
    value = []
    at += 1
    while at < len(text):
        char = text[at]
        if char == '"':
            return at + 1, "".join(value)
        if char == "\\" and at + 1 < len(text):
            if text[at + 1] != "\n":  # a backslash before a newline joins the lines
                value.append(text[at + 1])
            at += 2
            continue
        value.append(char)
        at += 1
    raise CMakeError("a quoted argument is never closed")


def read_unquoted(text, at):
    """An unquoted argument: (end, value). Inside a generator expression
    parentheses, # and quotes do not end it; whitespace does, as in CMake."""
    start, depth = at, 0
    while at < len(text):
        char = text[at]
        if char.isspace() or (depth == 0 and char in '()#"'):
            break
        if char == "\\":
            at += 2
            continue
        if text.startswith("$<", at):
            depth += 1
            at += 2
            continue
        if char == ">" and depth:
            depth -= 1
        at += 1
    return at, text[start:at]


def split_top(content, separator):
    """content split at each separator outside generator expressions and
    not escaped with a backslash."""
    parts, start, depth, at = [], 0, 0, 0
    while at < len(content):
        if content.startswith("$<", at):
            depth, at = depth + 1, at + 2
            continue
        if content[at] == "\\":
            at += 2
            continue
        if content[at] == ">" and depth:
            depth -= 1
        elif content[at] == separator and depth == 0:
            parts.append(content[start:at])
            start = at + 1
        at += 1
    parts.append(content[start:])
    return parts


def split_list(value):
    """A list's elements, split at its semicolons; empty elements dropped."""
    return [element for element in split_top(value, ";") if element]


def read_arguments(text, at):
    """A command's arguments from after its "(" to its own ")": (end, words)."""
    words, depth = [], 0
    while at < len(text):
        char = text[at]
        bracket = read_bracket(text, at)
        if char.isspace():
            at += 1
        elif char == "#":
            at = skip_comment(text, at)
        elif char == "(":
            depth, at = depth + 1, at + 1
        elif char == ")":
            if depth == 0:
                return at + 1, words
            depth, at = depth - 1, at + 1
        elif char == '"':
            at, value = read_quoted(text, at)
            words.append(value)
        elif bracket:
            at, value = bracket
            words.append(value)
        else:
            at, value = read_unquoted(text, at)
            words += split_list(value)
    raise CMakeError("a command's arguments are never closed")


def commands(text):
    """The command invocations of a listing, in order: (name in lower case,
    [argument...])."""
    found, at = [], 0
    while at < len(text):
        if text[at].isspace():
            at += 1
            continue
        if text[at] == "#":
            at = skip_comment(text, at)
            continue
        name = COMMAND_NAME.match(text, at)
        if not name:
            raise CMakeError(f"no command at line {text.count(chr(10), 0, at) + 1}")
        at, words = read_arguments(text, name.end())
        found.append((name.group(1).lower(), words))
    return found


# Generator expressions whose value is what is linked, after the first ":".
LINK_WRAPPERS = {"BUILD_INTERFACE", "BUILD_LOCAL_INTERFACE", "INSTALL_INTERFACE", "LINK_ONLY"}


def linked_by_expression(item):
    """The names a generator expression may link, or None when it is not
    one of those that pass names through ($<cond:names>, $<IF:c,a,b>,
    $<LINK_ONLY:names>, $<BUILD_INTERFACE:names>, $<LINK_LIBRARY:f,names>,
    $<LINK_GROUP:f,names>)."""
    if not (item.startswith("$<") and item.endswith(">")):
        return [item]
    head, *rest = split_top(item[2:-1], ":")
    value = ":".join(rest)
    if not rest:
        return None
    if head.startswith("$<") or head in ("0", "1") or head in LINK_WRAPPERS:
        names = split_list(value)
    elif head in ("IF", "LINK_LIBRARY", "LINK_GROUP"):
        # After the condition or the feature: the names, comma-separated.
        names = [name for part in split_top(value, ",")[1:] for name in split_list(part)]
    else:
        return None
    linked = []
    for name in names:
        inner = linked_by_expression(name)
        if inner is None:
            return None
        linked += inner
    return linked
