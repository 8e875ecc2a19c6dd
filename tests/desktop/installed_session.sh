#!/usr/bin/env bash
# The manager as a user of an installed copy meets it. Installs the build into a scratch prefix,
# checks the desktop entry and the AppStream metainfo, then, as the ordinary user "nobody" with
# a home of its own, runs the installed program under Xvfb and the openbox window manager:
#   1. Full Refresh against the emulated phone, whose memory must land in $XDG_DATA_HOME;
#   2. Options, choosing the next firmware target and pressing Enter (OK);
#   3. closing, which must write the settings to $XDG_CONFIG_HOME with that target;
#   4. three more starts and closes, after which the window must be where it was the first time.
# Needs root (to become nobody), Xvfb, openbox, xdotool, desktop-file-validate, appstreamcli.
# Usage: installed_session.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail

if [ "$(id -u)" != 0 ]; then
    echo "skipped: needs root" >&2
    exit 77
fi

build=$(cd "$1" && pwd)
screenshot=${2:-}
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
chmod -R a+rX "$prefix"
desktop-file-validate "$prefix/share/applications/zav3manager.desktop"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >/dev/null ||
    fail "the AppStream metainfo does not validate"
for file in bin/zav3manager bin/zav3ctl lib/zav3manager/libgbp.so \
    share/icons/hicolor/scalable/apps/zav3manager.svg share/man/man1/zav3manager.1 \
    share/man/man1/zav3ctl.1 share/zav3manager/samples/smile.gif; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done

home=$work/home
runtime=$work/runtime
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
chown nobody:nogroup "$home" "$runtime"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
settings=$XDG_CONFIG_HOME/zav3manager/zav3manager.INI
memory=$XDG_DATA_HOME/zav3manager/phone-nvm

display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -ac >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Starts the installed manager as nobody, and waits for its window.
manager=""
window=""
start_manager() {
    # A window on the X server, whatever platform the tests around this one have chosen.
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -u QT_QPA_PLATFORM HOME="$home" USER=nobody XDG_RUNTIME_DIR="$runtime" \
        "$prefix/bin/zav3manager" 2>>"$work/stderr" &
    manager=$!
    pids+=("$manager")
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^ZAV3 Manager 1\.7\.1$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the main window did not appear: $(cat "$work/stderr")"
    # The window manager frames the window a little after it appears.
    sleep 1.5
}

# Waits until the focused window is not the main window (a box or dialog is up), or fails.
wait_for_dialog() {
    for _ in $(seq 50); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ] && return 0
        sleep 0.1
    done
    fail "$1 did not open"
}

close_manager() {
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    sleep 0.3
    xdotool key alt+F4
    for _ in $(seq 100); do kill -0 "$manager" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$manager" 2>/dev/null && fail "the manager did not end when its window was closed"
    wait "$manager" || fail "the manager ended with status $?"
}

placement() {
    grep -E '^(Top|Left|Width|Height)=' "$settings" | tr -d '\r' | tr '\n' ' '
}

start_manager
# "Full Refresh" at 8, 32 (79 x 25) in the button panel; then close the "Update done!" box.
xdotool mousemove --window "$window" 47 44 click 1
wait_for_dialog "the \"Update done!\" box"
[ -f "$memory/18-09.bin" ] || fail "the emulated phone's memory is not in $memory"
[ -n "$screenshot" ] && import -window root "$screenshot"
xdotool key Return
sleep 0.5

# "Options" at 91, 4 (105 x 25): the dialog opens at its firmware box; Down picks the next
# target, Enter presses OK.
xdotool mousemove --window "$window" 143 16 click 1
wait_for_dialog "the options dialog"
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.5
[ "$(xdotool getwindowfocus)" = "$window" ] || fail "Enter did not close the options dialog"
close_manager

[ -f "$settings" ] || fail "no settings in $settings"
grep -q $'^UFIFFW=1\r$' "$settings" || fail "the firmware target chosen in Options was not kept"
[ ! -e "$prefix/bin/zav3manager.INI" ] || fail "settings were written beside the installed program"
first=$(placement)

for run in 2 3 4; do
    start_manager
    close_manager
    [ "$(placement)" = "$first" ] || fail "start $run moved the window: $(placement), not $first"
done
# The command line beside it finds the same settings and the same phone.
listed=$(setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$home" XDG_RUNTIME_DIR="$runtime" "$prefix/bin/zav3ctl" list) ||
    fail "the installed zav3ctl could not list the phone"
grep -q '^18-9 .*Hello UFIF 2.0$' <<<"$listed" || fail "zav3ctl listed: $listed"
echo "installed session: settings in $settings, memory in $memory, placement $first"
