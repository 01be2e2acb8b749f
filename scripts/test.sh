#!/usr/bin/env bash
# Sets up, builds and runs every test of Brannix: the test suite, once more
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzz run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"

brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" \
    xvfb xauth xdotool imagemagick x11-utils desktop-file-utils dpkg-dev file \
    openbox dbus-x11 appstream man-db groff-base
brannix_install_missing "${BRANNIX_SERVER_PACKAGES[@]}" \
    || echo "==> mvdsv/ktx could not be installed: the real-server tests will be skipped"

jobs="$(nproc)"
run_suite() {  # <build folder> <extra cmake arguments...>
    local build="$1"; shift
    echo "==> Building in $build $*"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$build"
    echo "==> Running the tests in $build"
    (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

run_suite "$root/build/test"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_suite "$root/build/sanitize" -DBRANNIX_SANITIZE=ON
"$root/scripts/fuzz.sh" 30
