#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Builds the Debian package from the build and checks its name, maintainer,
# dependencies, contents and its copyright file.
# Usage: deb_package.sh BUILD_DIR WORK_DIR
set -u
build=$1
work=$2
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
deb=$(ls "$work"/brannix_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no brannix_*.deb in $work"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = brannix ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Brannix team <brannix@example.org>" ] || fail "maintainer"
[ "$(dpkg-deb -f "$deb" Section)" = net ] || fail "section $(dpkg-deb -f "$deb" Section), not net"
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation2 libc6 libstdc++6; do
    echo "$depends" | grep -qx "$package" || fail "Depends lacks $package: $(dpkg-deb -f "$deb" Depends)"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/brannix ./usr/bin/brannix-launch ./usr/bin/brannix-query \
            ./usr/share/man/man1/brannix.1.gz ./usr/share/man/man1/brannix-launch.1.gz \
            ./usr/share/man/man1/brannix-query.1.gz ./usr/share/applications/brannix.desktop \
            ./usr/share/bash-completion/completions/brannix-query \
            ./usr/share/doc/brannix/changelog.gz \
            ./usr/share/metainfo/io.github.brannix.Brannix.metainfo.xml \
            ./usr/share/icons/hicolor/32x32/apps/brannix.png \
            ./usr/share/icons/hicolor/256x256/apps/brannix.png \
            ./usr/share/doc/brannix/copyright; do
    echo "$contents" | grep -qx "$path" || fail "package lacks $path"
done

# The copyright file is in Debian's machine-readable format and carries the
# terms of the tree's LICENSE, word for word.
licence=$(dirname "$0")/../../LICENSE
copyright="$work/copyright"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/brannix/copyright >"$copyright" \
    || fail "cannot read the copyright file"
[ "$(head -n 1 "$copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
    || fail "copyright file is not in the machine-readable format: $(head -n 1 "$copyright")"
grep -qx "License: MIT" "$copyright" || fail "copyright file does not name MIT"
holder=$(sed -n 's/^Copyright (c) //p' "$licence")
grep -qx "Copyright: $holder" "$copyright" || fail "copyright file lacks 'Copyright: $holder'"
sed -n '/^License: MIT$/,$p' "$copyright" | sed '1d; s/^ //; s/^\.$//' >"$work/terms.package"
sed -n '/^Permission is hereby granted/,$p' "$licence" >"$work/terms.tree"
[ -s "$work/terms.tree" ] || fail "LICENSE holds no MIT terms"
cmp -s "$work/terms.package" "$work/terms.tree" \
    || fail "copyright terms differ from LICENSE: $(diff "$work/terms.tree" "$work/terms.package")"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "debian package: all checks passed"
