#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Sets up, builds and runs every test of Brannix: the test suite (with the
# layer and format checks), once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short fuzz run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"

brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" \
    xvfb xdotool imagemagick x11-utils dpkg-dev file \
    openbox dbus-x11 appstream at-spi2-core python3-pyatspi man-db groff-base \
    clang-format-14 python3 lintian bash-completion iproute2 procps \
    "${BRANNIX_HISTORY_PACKAGES[@]}" "${BRANNIX_NOTIFY_PACKAGES[@]}" "${BRANNIX_LINK_PACKAGES[@]}"
brannix_install_missing "${BRANNIX_SERVER_PACKAGES[@]}" \
    || echo "==> mvdsv/ktx could not be installed: the real-server tests will be skipped"
brannix_install_missing qstat \
    || echo "==> qstat could not be installed: the master cross-check will be skipped"

# Both presets build with warnings as errors; the sanitize test preset sets
# ASAN_OPTIONS and UBSAN_OPTIONS. Their binary folders are build/<preset>.
jobs="$(nproc)"
run_suite() {  # <preset>
    echo "==> Building in $root/build/$1 (preset $1)"
    (cd "$root" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1")
    echo "==> Running the tests in $root/build/$1"
    (cd "$root" && ctest --preset "$1" -j "$jobs")
}

run_suite test
run_suite sanitize
"$root/scripts/fuzz.sh" 30
