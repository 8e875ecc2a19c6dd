#!/usr/bin/env bash
# Builds into the given folder (default build/) with the CMake preset of that folder
# (CMakePresets.json: build/ default, build-asan/ asan, build-package/ package; any other folder
# the default preset's settings); extra arguments go to CMake. BUILD_TARGETS, when set, names the
# only targets to build (the run script needs just the program and its phone).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
# Compiled objects are kept in a cache outside the clone, keyed by paths relative to the clone,
# so a fresh clone elsewhere (CI's) builds from what an earlier build compiled.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  cache="CCACHE_DIR=${ZAV_CACHE_DIR:-$HOME/.cache/zav3manager}/ccache"
  # Kept in the build folder's settings, so a later `cmake --build` by hand uses the same cache.
  with_env="env;$cache;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=true;CCACHE_MAXSIZE=4G;ccache"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$with_env" -DCMAKE_CXX_COMPILER_LAUNCHER="$with_env")
fi
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
case "$dir" in
  build) preset=default ;;
  build-asan) preset=asan ;;
  build-package) preset=package ;;
  *) preset="" ;;
esac
if [ -n "$preset" ]; then
  cmake --preset "$preset" "${launcher[@]}" "$@"
  cmake --build --preset "$preset" -j"$(nproc)" "${targets[@]}"
else
  cmake --preset default -B "$dir" "${launcher[@]}" "$@"
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
fi
