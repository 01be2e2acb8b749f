#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# How long the programs take to end while a name lookup hangs: from Ctrl+C
# (SIGINT) to brannix-query's exit, and from the main window's closing to
# the desktop program's exit during a Server Browser refresh. The name
# server is the benchmark's own socket on 127.0.0.1:53, which hears each
# query and answers none; /etc/resolv.conf names only it, with a timeout
# and attempts that make a lookup last 30 s. The desktop program is the
# probe bench/quit_probe.cpp (the program's windows as main() makes them,
# the browser opened as its menu item does, on the offscreen platform),
# which closes its main window on a line on standard input.
#
# Goal: 100 ms or less from the signal or the closing to the exit.
#
# In a network and mount namespace of its own (unshare -n -m) with only
# loopback in it; needs root.
#   scripts/bench_quit.sh                (or scripts/bench.sh quit)
#   BENCH_RUNS=20 scripts/bench_quit.sh  runs of each (default 10)

set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"  # the binary folder of the "bench" preset
runs="${BENCH_RUNS:-10}"

. "$root/scripts/bench_servers.sh"

readonly kHungName=hung-name.test
probe="$build/bench/brannix-quit-probe"

# <runs> <label> <how to stop: sigint | line> <when: asked | settled>
# <command...>: stops each run once the name server was asked (or, with
# nothing to look up, half a second after the start); prints the median and
# the range of the milliseconds from the stop to the exit, and the exit
# statuses seen.
time_quits() {
    python3 - "$@" <<'EOF_PY'
import signal, socket, subprocess, sys, time
runs, label, stop, when, command = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind(("127.0.0.1", 53))
times, statuses = [], set()
for _ in range(runs):
    server.setblocking(False)
    try:
        while server.recv(512):
            pass
    except BlockingIOError:
        pass
    server.setblocking(True)
    child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    if when == "asked":
        server.settimeout(10)
        server.recv(512)  # the lookup asked: it hangs from now on
    else:
        time.sleep(0.5)
    start = time.monotonic_ns()
    if stop == "sigint":
        child.send_signal(signal.SIGINT)
    else:
        child.stdin.write(b"quit\n")
        child.stdin.flush()
    child.wait()  # blocks in waitpid: a timeout here would poll, in steps of up to 50 ms
    times.append((time.monotonic_ns() - start) / 1e6)
    statuses.add(child.returncode)
times.sort()
print(f"{label}\t{times[(len(times) - 1) // 2]:.1f}\t{times[0]:.1f}–{times[-1]:.1f}\t"
      f"{','.join(map(str, sorted(statuses)))}")
EOF_PY
}

# The desktop program's quits during a refresh from these masters.
quit_program() {  # <folder> <masters> <when>
    (cd "$1/app" && time_quits "$runs" "brannix, main window closed during a refresh of $2" \
        line "$3" env BRANNIX_MASTERS="$2" XDG_CONFIG_HOME="$1/config" \
        XDG_RUNTIME_DIR="$1/runtime" QT_QPA_PLATFORM=offscreen "$probe")
}

inside() {
    local dir="$1"
    ip link set lo up
    printf 'nameserver 127.0.0.1\noptions timeout:10 attempts:3\n' >"$dir/resolv.conf"
    mount --bind "$dir/resolv.conf" /etc/resolv.conf
    mkdir -p "$dir/app" "$dir/config" "$dir/runtime"
    chmod 700 "$dir/runtime"
    printf 'localhost\r\n' >"$dir/app/adrlist.txt"  # no first-start note
    time_quits "$runs" "brannix-query --master $kHungName:27000, Ctrl+C" sigint asked \
        "$query" --master "$kHungName:27000"
    time_quits "$runs" "brannix-query $kHungName, Ctrl+C" sigint asked "$query" "$kHungName"
    time_quits "$runs" "brannix-query --json $kHungName, Ctrl+C" sigint asked \
        "$query" --json "$kHungName"
    quit_program "$dir" "$kHungName:27000" asked
    # Beside it, the same quit with nothing to look up (the master a
    # dotted address that never answers).
    quit_program "$dir" 127.0.0.1:27000 settled
}

if [ "${1:-}" = --inside ]; then
    inside "$2"
    exit
fi

# ---------------------------------------------------------------------------
# Outside: packages, build, the namespace, the table.

. "$root/scripts/deps.sh"
brannix_install_missing "${BRANNIX_BUILD_PACKAGES[@]}" iproute2 util-linux python3
[ "$(id -u)" -eq 0 ] || { echo "error: these figures need root (namespaces)" >&2; exit 1; }
echo "==> Building brannix-query and brannix-quit-probe in $build"
(cd "$root" && cmake --preset bench >/dev/null \
    && cmake --build --preset bench --target brannix-query brannix-quit-probe >/dev/null)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "==> Ending while a name lookup hangs (30 s unanswered): $runs runs of each"
print_machine
unshare -n -m "$0" --inside "$work" >"$work/lines.txt"
echo
echo "| From the stop to the exit (ms) | Median | Range | Exit status |"
echo "|---|---:|---:|---:|"
awk -F'\t' '{ printf "| %s | %s | %s | %s |\n", $1, $2, $3, $4 }' "$work/lines.txt"
