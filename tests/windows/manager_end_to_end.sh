#!/usr/bin/env bash
# One user's session with the manager, played on the Linux program and on zav3manager.exe under
# Wine, under one X server and one window manager, each against a demo phone of its own that
# starts with the same memory:
#   Full Refresh; Upload of a UFIF 2.0 program into an empty slot, converted for the firmware
#   offered; Download of a section into a file; Convert of a UFIF 2.0 program in the phone;
#   ZAVx Preferences read, one value changed, written with "Update"; closing the window.
# The steps are one list of keys and clicks, typed into whatever window has the focus, as a
# user's keyboard and mouse would. Both programs must make the same link calls in the same order
# (ZAV3_TRACE, the times left out), leave the same bytes in the phone, the same files in the
# user's folder and the same settings file. The Windows window after Full Refresh is kept as a
# screenshot, the Linux one beside it.
# Usage: manager_end_to_end.sh LINUX_BIN_DIR MANAGER_EXE GBP_DLL SAMPLE ARTIFACT_DIR [SIDES]
#   LINUX_BIN_DIR  zav3manager, libgbp.so and zav3ctl of the Linux build
#   MANAGER_EXE    zav3manager.exe (32-bit)
#   GBP_DLL        the emulated phone as a 32-bit gbp.dll
#   SAMPLE         a UFIF 2.0 program to upload
#   ARTIFACT_DIR   where the screenshots and, on a failure, the runs' traces are kept
#   SIDES          the programs to run, "linux windows" unless told ("linux" alone tries the
#                  steps on the Linux program)
# Set ZAV_KEEP_WORK=1 to keep the scratch folder (programs, phones, traces) for a look, and
# ZAV_E2E_FOLDER to a folder name for everything (programs, phones, the user's files and what
# is typed into the file dialogs) to lie in a folder of that name.
set -Eeuo pipefail
here=$(cd "$(dirname "$0")" && pwd)

linux_bin=$(cd "$1" && pwd)
manager_exe=$2
gbp_dll=$3
sample=$4
artifacts=$5
read -r -a sides <<<"${6:-linux windows}"
mkdir -p "$artifacts"
started=$SECONDS

scratch=$(mktemp -d)
work=$scratch${ZAV_E2E_FOLDER:+/$ZAV_E2E_FOLDER}
mkdir -p "$work"
pids=()
cleanup() {
    local status=$?
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
    fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # What each run said, kept where a failure can be looked into.
    if [ "$status" != 0 ]; then
        for side in "${sides[@]}"; do
            [ -f "$work/$side.trace" ] && cp "$work/$side.trace" "$artifacts/end-to-end-$side.trace"
        done
    fi
    if [ -n "${ZAV_KEEP_WORK:-}" ]; then echo "kept $work" >&2; else rm -rf "$scratch"; fi
}
trap cleanup EXIT

fail() {
    trap - ERR
    echo "FAIL${side:+ ($side)}: $*" >&2
    # The screen as it was, for a look at what stood in the way.
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$artifacts/end-to-end-${side:-setup}-failure.png" 2>/dev/null || true
    fi
    exit 1
}
# A command that fails where no check expects it names itself.
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR

windows_path() { echo "Z:${1//\//\\}"; }

# --- the two phones: one demo memory, made once, copied to each side ---
# The session's own folders: the port locks, too, are this run's alone, in the runtime folder on
# Linux and in the local application data of the run's own Wine prefix.
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_STATE_HOME=$work/home/state XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
GBP_PHONE_DIR="$work/demo" "$linux_bin/zav3ctl" list >/dev/null ||
    fail "zav3ctl could not make the demo phone"
[ -f "$work/demo/18-09.bin" ] || fail "the demo phone has no section 18-9"

for side in "${sides[@]}"; do
    mkdir -p "$work/$side/program" "$work/$side/user"
    cp -R "$work/demo" "$work/$side/phone"
    cp "$sample" "$work/$side/user/upload.prg"
    case $side in
    linux) cp "$linux_bin/zav3manager" "$linux_bin/libgbp.so" "$work/$side/program/" ;;
    windows)
        cp "$manager_exe" "$work/$side/program/zav3manager.exe"
        cp "$gbp_dll" "$work/$side/program/gbp.dll"
        ;;
    esac
done
side=""

# --- Wine: a prefix of this test's own, with the fonts a Windows desktop has ---
# Made while the Linux program runs, and without a display, so that no installer asks anything.
wine_setup=""
if [[ " ${sides[*]} " == *" windows "* ]]; then
    export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    (
        trap - ERR
        env -u DISPLAY bash "$here/../wine_prefix.sh" "$WINEPREFIX" && wineserver -w &&
            for font in /usr/share/wine/fonts/*.ttf; do
                if [ -f "$font" ]; then cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
            done
    ) >"$work/wineboot.log" 2>&1 &
    wine_setup=$!
fi

# --- the X server and a window manager, so that focus moves as on a desktop ---
# Xvfb picks a free display itself and names it when it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# --- waiting, with bounds: a busy machine is slow, never stuck ---
# The active window as "ID TITLE"; nothing while no window is active.
active_window() {
    local id
    id=$(xdotool getactivewindow 2>/dev/null) || return 0
    echo "$id $(xdotool getwindowname "$id" 2>/dev/null || true)"
}

# Waits until a window whose title matches the pattern (bash regex) is active, at most the
# seconds given (20 unless told). A dialog's window must be another than the main one: under
# Wine some dialogs have no title at all.
main_window=""
wait_title() {
    local pattern=$1 what=$2 active="" id title
    local until=$((SECONDS + ${3:-20}))
    while [ "$SECONDS" -lt "$until" ]; do
        active=$(active_window)
        id=${active%% *}
        title=${active#* }
        if [ -n "$active" ] && [[ $title =~ $pattern ]]; then
            if [ "$what" = main ]; then
                main_window=$id
                return 0
            fi
            [ "$id" != "$main_window" ] && return 0
        fi
        # Under Wine, once the system's save dialog has closed, the window manager still names
        # the dialog's window as the active one and the keyboard goes nowhere, until the user
        # clicks the main window; the window manager makes that click here. (Activating the
        # owner from the program when the dialog returns does not help under Wine.)
        if [ "$side" = windows ] && [ "$what" = main ] && [ -n "$main_window" ] &&
            [ -z "${title// /}" ] &&
            [ "$SECONDS" -gt "$((until - ${3:-20} + 2))" ]; then
            echo "$side: after a dialog, a window gone or untitled ($active) was active" >&2
            xdotool windowactivate "$main_window" 2>/dev/null || true
        fi
        sleep 0.1
    done
    fail "the $what window did not come up (the active window is \"${active#* }\")"
}

# Waits until the phone command under way has ended: the last link call is EndGBPMode, and no
# call follows for half a second.
wait_link_rest() {
    local calls="" before="" until=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$until" ]; do
        before=$calls
        calls=$(grep '^gbp: ' "$trace" || true)
        if [ -n "$calls" ] && [ "$calls" = "$before" ] && [[ ${calls##*$'\n'} == "gbp: EndGBPMode"* ]]; then
            return 0
        fi
        sleep 0.5
    done
    fail "the phone command did not end: $(tail -n 3 "$trace")"
}

wait_file() {
    local until=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$until" ]; do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    fail "$1 was not written"
}

# --- the session, one list for both programs ---
main_title='^ZAV3 Manager 1\.7\.1$'
# "Full Refresh" at 8, 32 and "ZAVx Preferences" at 91, 32 (both 79 or 105 x 25) in the panel;
# the grid starts below the 81 pixel panel and its 30 pixel header. In the preferences dialog
# the UFIF2 library's slot edit is at 153, 8 and "Update" at 38, 138. The grid's menu holds
# Refresh, Upload, Clear, Download, Play GIF and "Convert to UFIF2.1", in that order; the steps
# pick only items that every item before them is enabled for, or the last one, so the keys are
# the same whether a style lets the keyboard stop on a disabled item or not.
steps=(
    "wait main"
    "click 47 44"             # Full Refresh
    "wait box ^(zav3manager)?$" # "Update done!": no caption, or the program's name
    "key Return"
    "wait main"
    "screenshot"
    # Upload into 18-18, the tenth row, empty in the demo.
    "click 150 130"
    "key ctrl+Home Down Down Down Down Down Down Down Down Down"
    "key Menu"
    "wait menu"
    "key Down Down Return"    # Upload
    "wait open ^(Open)?$"     # Qt's own dialog, or the system's (untitled under Wine)
    "type upload"
    "key Return"
    "wait prompt ^Dialog$"    # the UFIF 2.0 prompt, its "Yes" focused
    "key Return"
    "wait box ^OK!$"          # "Section uploaded sucsessfully!"
    "key Return"
    "wait main"
    "rest"
    # Download 18-9, "Hello UFIF 2.0", the first row; the menu from the other key that opens it.
    "key ctrl+Home"
    "key shift+F10"
    "wait menu"
    "key Down Down Down Down Return" # Download
    "wait save ^(Save.*)?$"
    "type download"
    "key Return"
    "file download"
    "wait main"
    "rest"
    # Convert 18-9 in the phone.
    "key Menu"
    "wait menu"
    "key Up Return"           # Convert to UFIF2.1
    "wait box ^OK!$"
    "key Return"
    "wait main"
    "rest"
    # ZAVx Preferences: read when it opens; the library's slot 17 becomes 16; "Update".
    "click 143 44"
    "wait preferences ^ZAV\ Mod\ Parameters$"
    "rest"
    "click 168 18"
    "key ctrl+a"
    "text 16"
    "click 75 150"
    "wait main"
    "rest"
    "quit"
)

# The path of one of the user's files as the program on this side names it.
user_path() {
    local file=$work/$side/user/$1.prg
    # xdotool cannot type letters beyond Latin-1 into a window of Wine's: there the dialog, which
    # opens in the program's current folder (the user's), is given the file's own name, and
    # hands the program the whole path, the folder's letters with it.
    if [ "$side" = windows ] && [ -n "${ZAV_E2E_FOLDER:-}" ]; then
        echo "$1.prg"
    elif [ "$side" = windows ]; then
        windows_path "$file"
    else
        echo "$file"
    fi
}

run_session() {
    local folder=$work/$side phone=$work/$side/phone
    local command=("$folder/program/zav3manager")
    trace=$work/$side.trace
    if [ "$side" = windows ]; then
        phone=$(windows_path "$phone")
        command=(wine "$folder/program/zav3manager.exe")
    fi
    # The user's folder is the current one: Convert leaves its temp.prg there.
    (cd "$folder/user" && exec env -u QT_QPA_PLATFORM ZAV3_TRACE=1 GBP_PHONE_DIR="$phone" \
        "${command[@]}") >"$work/$side.stdout" 2>"$trace" &
    local manager=$!
    pids+=("$manager")
    local step action arguments
    for step in "${steps[@]}"; do
        read -r action arguments <<<"$step"
        case $action in
        wait)
            read -r what pattern <<<"$arguments"
            case $what in
            # The first start under Wine also starts its server.
            main) wait_title "$main_title" main 60 ;;
            # Keys pressed once the menu key is in go to the menu, however late it shows.
            menu) sleep 0.3 ;;
            *) wait_title "$pattern" "$what" ;;
            esac
            # The window manager frames and focuses a new window a little after it appears.
            sleep 0.3
            ;;
        click)
            read -r x y <<<"$arguments"
            xdotool getactivewindow mousemove --window %1 "$x" "$y" click 1
            sleep 0.3
            ;;
        key)
            # shellcheck disable=SC2086 # one key name a word
            xdotool key --delay 40 $arguments
            sleep 0.2
            ;;
        type) xdotool type --delay 20 "$(user_path "$arguments")" ;;
        text) xdotool type --delay 20 "$arguments" ;;
        file) wait_file "$work/$side/user/$arguments.prg" ;;
        rest) wait_link_rest ;;
        screenshot)
            # The main window with the window manager's frame around it, as a user sees it.
            local x y width height
            read -r x y width height < <(xwininfo -id "$main_window" |
                awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
                         /Width/ {w = $2} /Height/ {h = $2} END {print x, y, w, h}')
            import -window root -crop "$((width + 8))x$((height + 32))+$((x - 4))+$((y - 28))" \
                +repage "$artifacts/end-to-end-$side-after-full-refresh.png"
            ;;
        quit)
            xdotool key alt+F4
            for _ in $(seq 200); do kill -0 "$manager" 2>/dev/null || break; sleep 0.1; done
            kill -0 "$manager" 2>/dev/null && fail "the manager did not end when its window was closed"
            wait "$manager" || fail "the manager ended with status $?: $(grep -v '^gbp: ' "$trace")"
            ;;
        *) fail "no such step: $step" ;;
        esac
    done
    if [ "$side" = windows ]; then wineserver -w; fi
    echo "$side: $(grep -c '^gbp: ' "$trace") link calls, $((SECONDS - started)) s since the start"
}

same() { cmp -s "$1" "$2"; }

# What each step must have left on its own, so that two programs cannot agree on nothing done.
check_outcome() {
    local phone=$work/$side/phone user=$work/$side/user demo=$work/demo
    [ -f "$phone/18-18.bin" ] || fail "the upload did not reach 18-18"
    same "$phone/18-18.bin" "$sample" && fail "the upload into 18-18 was not converted"
    same "$user/download.prg" "$demo/18-09.bin" || fail "the download is not 18-9 as it was"
    same "$phone/18-09.bin" "$demo/18-09.bin" && fail "Convert left 18-9 as it was"
    same "$user/temp.prg" "$phone/18-09.bin" || fail "Convert's temp.prg is not what 18-9 holds"
    same "$phone/02-18.bin" "$demo/02-18.bin" && fail "the preferences record was not changed"
    [ -f "$work/$side/program/zav3manager.INI" ] || fail "no settings were written beside the program"
    return 0
}

for side in "${sides[@]}"; do
    if [ "$side" = windows ]; then
        wait "$wine_setup" || fail "the Wine prefix could not be made: $(cat "$work/wineboot.log")"
    fi
    run_session
    check_outcome
done

# --- what the two runs left ---
calls() { grep '^gbp: ' "$work/$1.trace" | sed -E 's/ \([0-9.]+ ms\)\r?$//'; }
side=""
first=${sides[0]}
calls "$first" >"$work/$first.calls"
grep -q 'WriteNVMFile(group 2, slot 18' "$work/$first.calls" || fail "the preferences were not written"
for other in "${sides[@]:1}"; do
    calls "$other" >"$work/$other.calls"
    diff -u "$work/$first.calls" "$work/$other.calls" >"$work/calls.diff" ||
        fail "the link calls differ ($first, $other): $(head -n 40 "$work/calls.diff")"
    for folder in phone user; do
        diff -r "$work/$first/$folder" "$work/$other/$folder" >"$work/$folder.diff" ||
            fail "the ${folder}'s files differ ($first, $other): $(head -n 20 "$work/$folder.diff")"
    done
    # The settings each wrote beside itself: the firmware picked, the port, the window's place.
    diff "$work/$first/program/zav3manager.INI" "$work/$other/program/zav3manager.INI" \
        >"$work/settings.diff" ||
        fail "the settings differ ($first, $other): $(head -n 20 "$work/settings.diff")"
done
echo "end to end: $(wc -l <"$work/$first.calls") link calls alike on ${sides[*]}," \
    "phones, user folders and settings alike, $((SECONDS - started)) s"
