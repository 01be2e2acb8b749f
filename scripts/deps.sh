# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Installs the Debian packages named in its arguments that are missing.
# Sourced by run.sh and test.sh.
brannix_install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "==> Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs.
BRANNIX_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev rapidjson-dev fonts-liberation2 fontconfig)
# The browser's history: Qt's SQLite driver (needed at run time, found by
# the program as a plug-in) and the sqlite3 program the tests read it with.
BRANNIX_HISTORY_PACKAGES=(libqt6sql6-sqlite sqlite3)
# The desktop notifications' tests: a session bus and a notification daemon.
BRANNIX_NOTIFY_PACKAGES=(dbus-daemon dunst)
# Opening qw:// links as the desktop does: the default handler of the
# scheme (xdg-mime, xdg-open) from the menu entry's cache.
BRANNIX_LINK_PACKAGES=(xdg-utils desktop-file-utils)
# The local QuakeWorld server (a real one) used by the run command and the tests.
BRANNIX_SERVER_PACKAGES=(mvdsv ktx)
