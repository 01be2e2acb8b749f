#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Loads brannix-query's bash completion into a bash with Debian's
# bash-completion, as a new interactive shell would, and asks it for a few
# prefixes: every option of --help, the values of --text and --sort, files
# after -f.
# Usage: completion.sh COMPLETION_FILE DIR_OF_BRANNIX_QUERY WORK_DIR
set -u
completion=$1
export PATH="$2:$PATH"
work=$3
framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || { echo "skipped: bash-completion is not installed"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

. "$framework"
. "$completion"
[ "$(complete -p brannix-query 2>/dev/null)" = "complete -F _brannix_query brannix-query" ] \
    || fail "brannix-query has no completion after loading $completion"

offered() {  # the words typed so far; prints what completion offers, one a line
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _brannix_query brannix-query "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {  # expected (one a line), then the words
    want=$1
    shift
    got=$(offered "$@")
    [ "$got" = "$want" ] || fail "'$*' offers [$(echo $got)], wanted [$(echo $want)]"
}

options=$(brannix-query --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort)
[ -n "$options" ] || fail "brannix-query --help lists no options"
expect "$options" brannix-query --
expect "$(printf '%s\n' "$options" | grep -- '^--te')" brannix-query --te
expect "--json" brannix-query --js
expect "$(printf 'cp1252\nqw')" brannix-query --text ""
expect "qw" brannix-query -P --text q
if brannix-query --help | grep -q -- '--sort'; then
    expect "$(printf 'address\nname\nping\nplayers')" brannix-query --sort ""
    expect "$(printf 'ping\nplayers')" brannix-query --sort p
fi

mkdir -p "$work/files"
cd "$work/files" && : >adrlist.txt && : >another.txt && mkdir -p lists
expect "$(printf 'adrlist.txt\nanother.txt')" brannix-query -f a
expect "adrlist.txt" brannix-query --json --file adr
expect "" brannix-query --timeout 1
cd - >/dev/null

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "completion: all checks passed"
