#!/usr/bin/env bash
# Installs what is needed, builds, and makes the Debian package build/package/zav3manager_*.deb,
# which installs with: apt-get install ./build/package/zav3manager_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# What the package holds: the programs, the emulated phone and the bridges with the samples.
BUILD_TARGETS="zav3manager zav3ctl gbp windows_pieces" \
  bash scripts/build.sh build -DZAV_WINDOWS_PIECES=ON
(cd build && cpack -B package)
ls build/package/zav3manager_*.deb
