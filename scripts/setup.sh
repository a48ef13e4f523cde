#!/usr/bin/env bash
# Installs every Debian 12 package Kovarel needs to build, run and test.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

packages=(
    # toolchain and tests
    build-essential cmake g++ clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # link, store, network
    libsqlite3-dev sqlite3 libcurl4-openssl-dev ca-certificates
    # the network password in the Secret Service; tests run a private keyring on a private bus
    libsecret-1-dev pkg-config gnome-keyring libsecret-tools dbus-bin libglib2.0-bin
    # simulated transceiver, bridge peers, test servers
    socat libhamlib-utils python3 openssl
    # GUI: ImGui is compiled from Debian's source package (scripts/fetch_imgui.sh)
    dpkg-dev debian-archive-keyring libfreetype-dev
    # GUI platform: SDL2 + OpenGL host, fonts, end-to-end test under Xvfb
    libsdl2-dev libgl-dev libfontconfig-dev fonts-dejavu-core fonts-noto-color-emoji fonts-symbola
    xvfb openbox xdotool x11-utils imagemagick libgl1-mesa-dri
    # figures scripts: key events injected with XTEST from Python, timed to the server
    python3-xlib
    # call launcher: MP3 decoding, the file dialog, test MP3s made with lame
    libmpg123-dev zenity lame
    # Windows build: mingw-w64 (posix threads), SQLite's amalgamation (tclsh), Wine, NSIS
    g++-mingw-w64-x86-64-posix tcl wine wine64 nsis icoutils
    # Debian package: staged with dpkg-deb, checked with desktop-file-validate and appstreamcli
    desktop-file-utils appstream fakeroot
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "setup: all packages present"
fi

bash "$(dirname "$0")/fetch_imgui.sh"
