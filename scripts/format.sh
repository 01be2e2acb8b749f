#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Formats the tree's C++ with Debian's clang-format-14 and the .clang-format
# at the root. Named by version: another clang-format formats a little
# differently, and the check must not change with the machine.
#   scripts/format.sh           formats every file in place
#   scripts/format.sh --check   changes nothing; names each file that differs, exits 1
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly kFormatter=clang-format-14
command -v "$kFormatter" >/dev/null \
    || { echo "error: $kFormatter not found (Debian package clang-format-14)" >&2; exit 2; }

cd "$root"
# The tracked files in a clone; every C++ file of the source trees otherwise.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp')
else
    mapfile -t files < <(find src tools tests bench fuzz -name '*.cpp' -o -name '*.h' -o -name '*.hpp' | sort)
fi

if [ "${1:-}" != --check ]; then
    "$kFormatter" -i -- "${files[@]}"
    exit
fi
differ=0
for file in "${files[@]}"; do
    [ -f "$file" ] || continue  # deleted but not yet committed
    if ! "$kFormatter" "$file" | cmp -s - "$file"; then
        echo "not formatted: $file (scripts/format.sh formats it)"
        differ=$((differ + 1))
    fi
done
[ "$differ" -eq 0 ] && { echo "format: ${#files[@]} files as clang-format-14 writes them"; exit 0; }
echo "format: $differ file(s) differ from clang-format-14"
exit 1
