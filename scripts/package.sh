#!/usr/bin/env bash
# Installs what is needed, builds, and makes the Debian package
# build-package/package/zav3manager_*.deb, which installs with:
#   apt-get install ./build-package/package/zav3manager_*.deb
# The package is built in a folder of its own, with Debian's hardening flags and without the
# tests (so no GoogleTest is needed), from the "package" presets: the programs, the emulated
# phone, and the bridges with the Windows pieces.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# CMake takes the flags from the environment when it configures a new cache, which --fresh makes
# every time, so a change of dpkg-buildflags is never missed. CMake has no CPPFLAGS: they go
# with the compiler's flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CPack dates the package's files and its own members at SOURCE_DATE_EPOCH when it is set: the
# commit's time, so that the same commit packs the same files into the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(bash scripts/commit-time.sh)"
fi
export SOURCE_DATE_EPOCH
export CXXFLAGS="$CPPFLAGS $CXXFLAGS" LDFLAGS
cmake --workflow --preset package --fresh
ls build-package/package/zav3manager_*.deb
