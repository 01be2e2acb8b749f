#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Installs the build into a temporary prefix and checks the layout a desktop
# expects, then runs the installed launcher against a stand-in program.
# Usage: install_layout.sh BUILD_DIR WORK_DIR
set -u
build=$1
work=$2
prefix="$work/usr"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

png_size() {
    set -- $(od -An -tu1 -j16 -N8 "$1")
    echo "$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))x$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))"
}

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
}

for program in brannix brannix-launch brannix-query; do
    [ -f "$prefix/bin/$program" ] && [ -x "$prefix/bin/$program" ] \
        || fail "bin/$program missing or not executable"
done

# Every program has its manual page, compressed as Debian keeps them, and
# each renders without a warning.
for page in "brannix - show the status" "brannix-launch - start Brannix" \
            "brannix-query - report the status"; do
    name=${page%% *}
    manual="$prefix/share/man/man1/$name.1.gz"
    if [ -f "$manual" ]; then
        gzip -t "$manual" || fail "$name.1.gz is not gzip data"
        rendered=$(MANWIDTH=80 man --warnings -l "$manual" 2>"$work/man.log") \
            || fail "man -l cannot render $name.1.gz"
        [ ! -s "$work/man.log" ] || fail "man -l warns about $name.1.gz: $(cat "$work/man.log")"
        echo "$rendered" | grep -q "$page" || fail "$name.1.gz renders without its name line"
    else
        fail "share/man/man1/$name.1.gz missing"
    fi
done
[ ! -e "$prefix/share/man/man1/brannix-query.1" ] || fail "an uncompressed brannix-query.1 is installed"

# The changelog, compressed, starts with this version's entry.
changelog="$prefix/share/doc/brannix/changelog.gz"
if [ -f "$changelog" ]; then
    gzip -dc "$changelog" | head -n 1 | grep -q '^brannix (' || fail "changelog.gz has no Debian entry"
else
    fail "share/doc/brannix/changelog.gz missing"
fi

entry="$prefix/share/applications/brannix.desktop"
if [ -f "$entry" ]; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects brannix.desktop"
    for line in "Type=Application" "Name=Brannix" "Icon=brannix" "Exec=brannix-launch %u" \
                "MimeType=x-scheme-handler/qw;"; do
        grep -qx "$line" "$entry" || fail "brannix.desktop lacks $line"
    done
    grep -q '^Comment=.' "$entry" || fail "brannix.desktop has no comment"
    grep -qx "StartupWMClass=brannix" "$entry" || fail "brannix.desktop lacks the window class"
    grep -Eq '^Categories=(.*;)?Game;' "$entry" || fail "brannix.desktop is not in Game"
else
    fail "share/applications/brannix.desktop missing"
fi

# The software centre's entry names the menu entry beside it.
metainfo="$prefix/share/metainfo/io.github.brannix.Brannix.metainfo.xml"
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 \
        || fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.log")"
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
    [ -f "$prefix/share/applications/$launchable" ] \
        || fail "the metainfo launches '$launchable', which is not installed"
else
    fail "share/metainfo/io.github.brannix.Brannix.metainfo.xml missing"
fi

for size in 32 48 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/brannix.png"
    if [ -f "$icon" ]; then
        [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
    else
        fail "icon ${size}x${size} missing"
    fi
done

# The launcher starts the program beside it in the user's data folder.
fake="$work/fake"
mkdir -p "$fake/bin" "$work/home"
cp "$prefix/bin/brannix-launch" "$fake/bin/"
printf '#!/bin/sh\necho "$PWD|$*"\n' >"$fake/bin/brannix"
chmod +x "$fake/bin/brannix"

launch() {  # expected folder, then the environment to run with
    expected=$1
    shift
    got=$(cd "$fake" && env -u XDG_DATA_HOME HOME="$work/home" "$@" ./bin/brannix-launch one two)
    [ "$got" = "$expected|one two" ] || fail "launcher with '$*' ran in '$got', wanted '$expected'"
    [ -d "$expected" ] || fail "launcher did not create $expected"
}

launch "$work/xdg/brannix" XDG_DATA_HOME="$work/xdg"
launch "$work/home/.local/share/brannix"
launch "$work/home/.local/share/brannix" XDG_DATA_HOME=
launch "$work/home/.local/share/brannix" XDG_DATA_HOME=relative/data
[ ! -e "$fake/relative" ] || fail "launcher used a relative XDG_DATA_HOME"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "install layout: all checks passed"
