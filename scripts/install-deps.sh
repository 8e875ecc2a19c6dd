#!/usr/bin/env bash
# Installs what building and running the manager needs on Debian 12 ("run"), or, by default,
# what building and running every test needs as well.
# Usage: install-deps.sh [run]
set -euo pipefail
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
# Building the program and its emulated phone, and run.sh's look at it under Xvfb.
packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-svg-dev libgl-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool imagemagick xdg-utils
)
if [ "${1:-all}" != run ]; then
  # The test suites: GoogleTest, the desktop session and the package test, the Windows pieces
  # under Wine of both widths (the phone's own gbp.dll is 32-bit), the completion, and the
  # independent decoders the tests check ours against (giflib, Python's json module).
  packages+=(
    libgtest-dev x11-utils openbox libgif-dev python3
    desktop-file-utils appstream dpkg-dev file debootstrap lintian bash-completion
    wine wine64 wine32:i386 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    # zav3manager.exe and its suite under Wine: Wine's own faces ("MS Sans Serif", Tahoma),
    # and GoogleTest's source to build it for Windows.
    fonts-wine googletest
    # The Windows manager's zip and installer, and their tests.
    zip unzip nsis
    # A release's source archive (git archive, xz), made and checked from the clone's commit.
    git xz-utils
  )
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Serial programs, the manager's link through Wine among them, lock a serial device in the
# system's lock folder; Debian makes it at boot, a bare container may not have it.
if [ ! -d /run/lock ] && [ ! -d /var/lock ]; then
  $SUDO install -d -m 1777 /run/lock
fi
