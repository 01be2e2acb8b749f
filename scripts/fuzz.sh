#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer and libFuzzer) into build/fuzz and runs each for the given number
# of seconds (default 30) over a copy of its seed corpus. Exits non-zero when
# a target crashes or a sanitizer reports; the input that did it is kept in
# build/fuzz/artifacts.
#   scripts/fuzz.sh            30 s per target
#   scripts/fuzz.sh 900        a long run: 15 min per target
# FUZZ_JOBS=N runs N fuzzing processes per target (default 1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"

seconds="${1:-30}"
jobs="${FUZZ_JOBS:-1}"
brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

build="$root/build/fuzz"  # the binary folder of the "fuzz" preset
echo "==> Building the fuzz targets in $build"
(cd "$root" && cmake --preset fuzz >/dev/null &&
    cmake --build --preset fuzz --target fuzz_reply fuzz_adrlist fuzz_query_json fuzz_master)

# <target> <corpus folder> <extra libFuzzer options...>
run_target() {
    local target="$1" seeds="$2"; shift 2
    local work="$build/work/$target"
    rm -rf "$work" && mkdir -p "$work" "$build/artifacts"
    cp "$seeds"/* "$work"/
    echo "==> Fuzzing $target for ${seconds}s"
    local fork=()
    [ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$build/fuzz/$target" "${fork[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$@" "$work" 2>"$build/$target.log" \
        || { tail -n 60 "$build/$target.log"; echo "==> $target FAILED (input in $build/artifacts)" >&2; return 1; }
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|new_units_added)|cov:.*crash' \
        "$build/$target.log" | tail -n 3
}

status=0
run_target fuzz_reply "$root/fuzz/corpus/reply" -max_len=65600 -dict="$root/fuzz/reply.dict" || status=1
run_target fuzz_query_json "$root/fuzz/corpus/reply" -max_len=65600 -dict="$root/fuzz/reply.dict" || status=1
run_target fuzz_adrlist "$root/fuzz/corpus/adrlist" -max_len=16384 || status=1
run_target fuzz_master "$root/fuzz/corpus/master" -max_len=65536 || status=1
[ "$status" -eq 0 ] && echo "==> Fuzzing found nothing"
exit "$status"
