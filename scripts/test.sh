#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: in a normal build and in one
# with AddressSanitizer and UndefinedBehaviorSanitizer (the default and asan presets of
# CMakePresets.json, which also set the tests' environment).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== normal build"
# Everything: the presets turn the tests and the Windows pieces on, whatever an earlier run.sh
# left in the build folder's cache.
bash scripts/build.sh build
ctest --preset default

echo "== sanitizer build"
bash scripts/build.sh build-asan
ctest --preset asan
