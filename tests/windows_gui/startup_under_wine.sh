#!/usr/bin/env bash
# Times the start of Windows programs under Wine: from the launch to its window on the X server
# (the manager's main window or the bare window, mapped and named; the programs are not asked to
# tell), with a wineserver already running, as it is on a desktop where Wine was used before.
#
#   startup_under_wine.sh RUNS PROGRAM.exe...
#
# Prints, for each program, its median time and its fastest, in seconds. Runs on Xvfb in a Wine
# prefix of its own, removed afterwards.
set -euo pipefail
runs="$1"
shift

work="$(mktemp -d "${TMPDIR:-/tmp}/zav-windows-startup-XXXXXX")"
export WINEPREFIX="$work/prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"

bash "$(dirname "$0")/../wine_prefix.sh" "$WINEPREFIX" >"$work/wineboot.log" 2>&1
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
# A server of its own that stays up between the runs, once the setup's server has gone.
wineserver -w
wineserver -p >/dev/null 2>&1

now() { date +%s.%N; }
for program in "$@"; do
  program="$(realpath "$program")"
  times=()
  # One run first that is not counted: Wine loads its own DLLs from disk the first time.
  for run in $(seq 0 "$runs"); do
    (cd "$(dirname "$program")" && exec wine "$program") >"$work/out" 2>"$work/err" &
    pid=$!
    start=$(now)
    shown=""
    for _ in $(seq 1 1500); do
      if xdotool search --onlyvisible --name '^(ZAV3 Manager [0-9.]+|Bare window)$' \
        >/dev/null 2>&1; then
        shown=$(now)
        break
      fi
      sleep 0.01
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The next run starts on a screen without the last one's window.
    for _ in $(seq 1 500); do
      xdotool search --onlyvisible --name '^(ZAV3 Manager [0-9.]+|Bare window)$' \
        >/dev/null 2>&1 || break
      sleep 0.01
    done
    if [ -z "$shown" ]; then
      echo "$(basename "$program"): no window within 15 s" >&2
      cat "$work/err" >&2
      exit 1
    fi
    [ "$run" = 0 ] || times+=("$(awk "BEGIN { print $shown - $start }")")
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  median=${sorted[$((${#sorted[@]} / 2))]}
  printf '%s: median %.3f s, fastest %.3f s (%d runs)\n' "$(basename "$program")" \
    "$median" "${sorted[0]}" "${#sorted[@]}"
done
