#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: in a normal build and in one
# with AddressSanitizer and UndefinedBehaviorSanitizer (the default and asan presets of
# CMakePresets.json, which also set the tests' environment).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== Qt for Windows"
# Built once from Debian's source and kept in a cache outside the clone (about 15 minutes on
# two cores the first time, its progress shown); asked again, the script only prints its folder.
bash scripts/build-qt-windows.sh i686
qt_windows="$(bash scripts/build-qt-windows.sh i686 | tail -n 1)"

echo "== normal build"
# Everything: the presets turn the tests and the Windows pieces on, whatever an earlier run.sh
# left in the build folder's cache. With the Qt for Windows the i686 Windows build makes
# zav3manager.exe and the windows' suite for Windows as well, which run under Wine.
bash scripts/build.sh build -DZAV_WINDOWS_QT_DIR="$qt_windows"
ctest --preset default

echo "== sanitizer build"
# Without zav3manager.exe: the Windows programs are built without the sanitizers either way, so
# a second build and run of them would repeat the first.
bash scripts/build.sh build-asan -DZAV_WINDOWS_QT_DIR=
ctest --preset asan
