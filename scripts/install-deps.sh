#!/usr/bin/env bash
# Installs every Debian package Tessavine X needs to build, run and test.
# Safe to run again: packages already present are left alone and nothing is printed for them.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git clang-format
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6svg6
    libgl1-mesa-dev
    libplist-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    chromium xvfb xauth xdotool x11-utils procps xdg-utils nodejs
    desktop-file-utils libglib2.0-bin appstream
    at-spi2-core python3-pyatspi dbus-daemon openbox
)

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
