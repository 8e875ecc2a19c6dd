#!/usr/bin/env bash
# Installs what is needed, builds, and makes the Debian package build/package/zav3manager_*.deb,
# which installs with: apt-get install ./build/package/zav3manager_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_TARGETS="zav3manager gbp" bash scripts/build.sh build
(cd build && cpack -B package)
ls build/package/zav3manager_*.deb
