#!/usr/bin/env bash
# Builds into the given folder (default build/) with the CMake preset of that folder
# (CMakePresets.json: build/ default, build-asan/ asan, build-package/ package; any other folder
# the default preset's settings); extra arguments go to CMake. BUILD_TARGETS, when set, names the
# only targets to build (the run script needs just the program and its phone).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
case "$dir" in
  build) preset=default ;;
  build-asan) preset=asan ;;
  build-package) preset=package ;;
  *) preset="" ;;
esac
if [ -n "$preset" ]; then
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset" -j"$(nproc)" "${targets[@]}"
else
  cmake --preset default -B "$dir" "$@"
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
fi
