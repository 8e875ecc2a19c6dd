#!/usr/bin/env bash
# Runs the windows' suite built for Windows (gui_tests.exe) under Wine on Xvfb, on Qt's windows
# platform plugin, in a Wine prefix of its own that is removed afterwards.
#
#   run_under_wine.sh BIN_DIR SHARD_INDEX SHARD_COUNT GTEST_FILTER
#
# BIN_DIR holds gui_tests.exe beside the emulated phone's 32-bit gbp.dll. The tests of one
# shard (GoogleTest's sharding) run; the exit status is the suite's.
set -euo pipefail
bin="$1"
shard="$2"
shards="$3"
filter="$4"

work="$(mktemp -d "${TMPDIR:-/tmp}/zav-windows-gui-XXXXXX")"
export WINEPREFIX="$work/prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Mono or Gecko into a new prefix: the suite needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Wine's output goes to files: a wineserver that stays up would hold a pipe open.
bash "$(dirname "$0")/../wine_prefix.sh" "$WINEPREFIX" >"$work/wineboot.log" 2>&1
# Every window inside one virtual desktop: on a bare X display Wine waits up to a second for a
# window manager each time a window is hidden.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >>"$work/wineboot.log" 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f \
  >>"$work/wineboot.log" 2>&1
# Debian's Wine finds fonts only in the prefix's own Fonts folder.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true

# The setup ran without a display: its server (and the desktop it made) must be gone before the
# suite starts one on the X display.
wineserver -w

status=0
GTEST_SHARD_INDEX="$shard" GTEST_TOTAL_SHARDS="$shards" \
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  wine "$bin/gui_tests.exe" --gtest_filter="$filter" --gtest_color=no \
  >"$work/suite.log" 2>&1 || status=$?
cat "$work/suite.log"
exit "$status"
