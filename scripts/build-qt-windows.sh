#!/usr/bin/env bash
# Builds Qt for Windows from Debian's own qt6-base source: static Core, Gui and Widgets with the
# windows platform plugin and styles, cross-compiled by mingw-w64 with Debian's host Qt as the
# host tools (moc, rcc, uic come from /usr). Nothing but Debian's packages and Debian's source
# is used. The result is installed in a cache outside the clone, keyed by Qt's version, the
# target and the options below, so a second run finds it and costs nothing.
#
# Usage: build-qt-windows.sh [i686|x86_64]     (default i686, the width of the phone's gbp.dll)
# The last line printed is the installed prefix, for CMAKE_PREFIX_PATH.
# ZAV_CACHE_DIR overrides the cache folder (default ~/.cache/zav3manager).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
arch="${1:-i686}"
case "$arch" in
  i686 | x86_64) ;;
  *) echo "usage: $0 [i686|x86_64]" >&2; exit 2 ;;
esac
triple="$arch-w64-mingw32"
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

# The source must be the host Qt's own version: its tools generate code for this tree.
version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
upstream="${version%%+*}"
patches=("$here"/cmake/qt_windows/*.patch)

# Only what the manager's windows need; everything else off. harfbuzz, zlib, pcre2 and libpng
# are Qt's bundled copies, so the program imports nothing but Windows' own DLLs.
options=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF
  -DFEATURE_freetype=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_direct2d=OFF
  # Debian's +dfsg source has no wintab headers, and mingw-w64 none either.
  -DFEATURE_tabletevent=OFF -DFEATURE_androiddeployqt=OFF
)
recipe="$version $triple ${options[*]} $(cat "${patches[@]}" | sha256sum | cut -c1-16)"
key="$(printf '%s' "$recipe" | sha256sum | cut -c1-8)"
cache="${ZAV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zav3manager}"
prefix="$cache/qt-$upstream-$triple-static-$key"

# A finished build ends with its stamp; a folder without one is a build that was stopped.
if [ -f "$prefix/.zav3manager-complete" ]; then
  echo "Qt for $triple: cached"
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix"

work="$cache/qt-work-$triple-$key"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# Debian's source of the same version, through a deb-src entry for the archive the machine
# already uses.
if ! apt-get source --print-uris "qt6-base=$version" >/dev/null 2>&1; then
  # shellcheck disable=SC1091
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  archive="$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
  archive="${archive:-http://deb.debian.org/debian}"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: %s\n' \
    "$archive" "$codename" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg |
    $SUDO tee /etc/apt/sources.list.d/zav3manager-deb-src.sources >/dev/null
  $SUDO apt-get update
fi
apt-get source --download-only "qt6-base=$version"
dpkg-source -x ./*.dsc src >/dev/null
for p in "${patches[@]}"; do
  patch -d src -p1 --forward --quiet <"$p"
done

# The toolchain: the project's own mingw-w64 files name the -posix compilers (std::thread).
cmake -S src -B build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/mingw-$arch.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${options[@]}"
cmake --build build -j"$(nproc)"
cmake --install build >/dev/null
printf '%s\n' "$recipe" >"$prefix/.zav3manager-complete"
cd "$cache"
rm -rf "$work"
echo "Qt for $triple: built"
echo "$prefix"
