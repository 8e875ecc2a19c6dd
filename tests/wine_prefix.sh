#!/usr/bin/env bash
# Makes the tests' Wine prefix PREFIX, if it is not there yet, and starts Wine in it once, so
# that its first test does not pay for Wine's set-up.
#
# A new prefix takes about 1.3 GB, nearly all of it Wine's own DLLs copied into its system
# folders, which no test changes; a build has three prefixes and the sanitizer build three more.
# So Wine sets up one prefix per Wine version and user, kept as a template in the cache folder
# outside the clone, and each test prefix is a copy of it whose system folders are hard links
# to the template's (a plain copy where the cache is on another file system). The registry and
# every other file are the prefix's own: what a test changes there never reaches the template.
#
# Usage: wine_prefix.sh PREFIX
# ZAV_CACHE_DIR overrides the cache folder (default ~/.cache/zav3manager).
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
prefix="$1"
export WINEDEBUG=-all
unset WINEPREFIX

cache="${ZAV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zav3manager}"
key="$(printf '%s %s' "$(wine --version)" "$(id -u)" | sha256sum | cut -c1-8)"
template="$cache/wine-template-$key"
shared=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)

# One set-up at a time: the fixtures of a parallel test run may all ask at once. A template
# without its stamp is one whose set-up was stopped, and is made again.
mkdir -p "$cache"
exec 9> "$cache/wine-template.lock"
flock 9
if [ ! -f "$template/.zav3manager-complete" ]; then
  rm -rf "$template" "$template.new"
  # Made the same way whoever asks first: without a display, and with no offer to install Mono
  # or Gecko, which no test needs.
  env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$template.new" wine cmd /c exit
  # The registry reaches its files only when the prefix's wineserver ends.
  WINEPREFIX="$template.new" wineserver -w
  touch "$template.new/.zav3manager-complete"
  mv "$template.new" "$template"
fi
exec 9>&-

if [ ! -f "$prefix/system.reg" ]; then
  rm -rf "$prefix"
  new="$prefix.new.$$"
  rm -rf "$new"
  mkdir -p "$new"
  trap 'rm -rf "$new"' EXIT
  own=(--exclude=./.zav3manager-complete)
  for folder in "${shared[@]}"; do own+=(--exclude="./$folder"); done
  tar -C "$template" "${own[@]}" -cf - . | tar -C "$new" -xf -
  for folder in "${shared[@]}"; do
    if [ -d "$template/$folder" ]; then
      cp -al "$template/$folder" "$new/$folder" 2> /dev/null ||
        { rm -rf "${new:?}/$folder"; cp -a "$template/$folder" "$new/$folder"; }
    fi
  done
  mv "$new" "$prefix"
  trap - EXIT
fi
WINEPREFIX="$prefix" wine cmd /c exit
