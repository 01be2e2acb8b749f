#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Runs Debian's package checker on the package deb_package.sh built and fails
# on any error or warning tag, naming each. Informational notes (I:, N:, P:)
# do not fail; lintian's word about running as root goes to standard error
# and is not a tag.
# Usage: lintian.sh DEB_DIR
set -u
command -v lintian >/dev/null 2>&1 || { echo "skipped: lintian is not installed"; exit 77; }
deb=$(ls "$1"/brannix_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no brannix_*.deb in $1"; exit 1; }

report=$(lintian --no-tag-display-limit --display-info "$deb" 2>/dev/null)
status=$?
tags=$(printf '%s\n' "$report" | grep -E '^[EW]: ')
if [ -n "$tags" ]; then
    printf '%s\n' "$tags"
    echo "FAIL: lintian reports $(printf '%s\n' "$tags" | wc -l) error or warning tags"
    exit 1
fi
# A lintian that could not read the package prints no tags at all.
[ "$status" -eq 0 ] || { printf '%s\n' "$report"; echo "FAIL: lintian exited with $status"; exit 1; }
printf '%s\n' "$report" | grep -E '^[IN]: ' || true
echo "lintian: no error or warning for $(basename "$deb")"
