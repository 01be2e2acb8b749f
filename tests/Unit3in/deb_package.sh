#!/bin/sh
# Builds the Debian package from the build and checks its name, maintainer,
# dependencies and contents.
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
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation2 libc6 libstdc++6; do
    echo "$depends" | grep -qx "$package" || fail "Depends lacks $package: $(dpkg-deb -f "$deb" Depends)"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/brannix ./usr/bin/brannix-launch ./usr/bin/brannix-query \
            ./usr/share/man/man1/brannix-query.1 ./usr/share/applications/brannix.desktop \
            ./usr/share/metainfo/io.github.brannix.Brannix.metainfo.xml \
            ./usr/share/icons/hicolor/32x32/apps/brannix.png \
            ./usr/share/icons/hicolor/256x256/apps/brannix.png; do
    echo "$contents" | grep -qx "$path" || fail "package lacks $path"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "debian package: all checks passed"
