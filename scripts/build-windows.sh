#!/usr/bin/env bash
# Installs what is needed, then cross-compiles the Windows pieces with mingw-w64 for x86-64 into
# build-windows-x86_64/ and for i686 into build-windows-i686/: the emulated phone gbp.dll and
# the bridge gbp-bridge64.exe / gbp-bridge32.exe. Extra arguments go to CMake.
# (A Linux build makes the same pieces itself, under its windows-x86_64/ and windows-i686/.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The presets windows-x86_64 and windows-i686 of CMakePresets.json.
for arch in x86_64 i686; do
  cmake --preset "windows-$arch" "$@"
  cmake --build --preset "windows-$arch" -j"$(nproc)"
done
echo
echo "Windows x86-64: $PWD/build-windows-x86_64/bin/gbp.dll"
echo "                $PWD/build-windows-x86_64/bin/gbp-bridge64.exe"
echo "Windows i686:   $PWD/build-windows-i686/bin/gbp.dll"
echo "                $PWD/build-windows-i686/bin/gbp-bridge32.exe"
echo "Under Wine:     wine build-windows-x86_64/bin/gbp-bridge64.exe 'Z:\\path\\to\\gbp.dll'"
