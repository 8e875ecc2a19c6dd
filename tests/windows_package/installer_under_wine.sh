#!/usr/bin/env bash
# The installer as a user of Windows meets it, in a fresh Wine prefix of its own under Xvfb:
#  1. installed silently (/S) where a per-user program goes, without administrator rights: the
#     files, the two Start-menu entries starting in the user's own working folders, and the
#     entry in the installed-programs list with every value it needs;
#  2. the demo phone's Start-menu entry shows the manager's window, and the installed demo
#     zav3ctl.exe lists the emulated phone's sections;
#  3. uninstalled silently, after the user added settings, the phone's gbp.dll and files of
#     their own: everything of ours is gone, theirs is left as it was;
#  4. installed again with /D= into another folder, and removed by the registry's
#     QuietUninstallString: nothing is left there.
# Usage: installer_under_wine.sh SETUP_EXE VERSION SHORTCUT_READER [SCREENSHOT.png]
# Exits 77 (skipped) without Wine's 32-bit side or Xvfb.
set -euo pipefail
setup=$1
version=$2
shortcut_reader=$3
screenshot=${4:-}

if [ ! -e /usr/lib/wine/wine ] && ! command -v wine32 >/dev/null; then
    echo "SKIP: Wine here cannot run 32-bit programs (apt-get install wine32:i386)"
    exit 77
fi
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
finish_if_failed() {
    if [ "$failures" != 0 ]; then
        echo "--- Wine's output ---" >&2
        tail -n 40 "$work/wine.log" >&2 || true
        exit 1
    fi
}

# A home of its own: Wine links the prefix's Documents to one in the home, and the test must
# not write into the real user's. No desktop menu entries from Wine, no Mono or Gecko.
mkdir -p "$work/home"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset GBP_PHONE_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
# A display number that no other test holds: Xvfb picks a free one and says which.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

wine_run() { wine "$@" >>"$work/wine.log" 2>&1; }
# Until every program in the prefix has ended; one that hangs (a message box nobody sees) is
# a failure, not a test that waits for ever.
wine_settles() {
    if ! timeout 120 wineserver -w; then
        fail "a program under Wine did not end: $1"
        wineserver -k || true
    fi
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# A program given its command line as written: /D= and _?= take the rest of it, spaces and all,
# without quotes, which Wine would add to an argument with a space.
run_as_written() {
    printf '%s\r\nexit %%ERRORLEVEL%%\r\n' "$1" >"$work/command.bat"
    wine_run cmd /c "$(windows_path "$work/command.bat")"
}
started=$SECONDS
wine_run wineboot -i
wine_settles "wineboot"
echo "a new prefix: $((SECONDS - started)) s"
# Debian's Wine finds fonts only in the prefix's own font folder.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true

drive_c="$WINEPREFIX/drive_c"
user_folder=$(find "$drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
user_name=$(basename "$user_folder")
local_app_data="$user_folder/AppData/Local"
instdir="$local_app_data/Programs/ZAV3 Manager"
start_menu="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
documents="$user_folder/Documents"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZAV3 Manager'

# What the package holds: the zip made beside the installer lists it.
zip="${setup%-setup.exe}.zip"
top="zav3manager-$version-windows-x86"
unzip -Z1 "$zip" | sed -n "s|^$top/||p" | grep -v '/$' | grep -v '^$' | LC_ALL=C sort \
    >"$work/packaged"

files_in() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

# 1. A silent install, as the user: nothing here has administrator rights to give.
started=$SECONDS
wine_run "$setup" /S || fail "the installer failed"
echo "install: $((SECONDS - started)) s"
[ -d "$instdir" ] || { fail "nothing in $instdir"; finish_if_failed; }
files_in "$instdir" | grep -v '^uninstall\.exe$' >"$work/installed"
diff -u "$work/packaged" "$work/installed" >"$work/difference" ||
    { fail "the installed files are not the packaged ones:"; cat "$work/difference" >&2; }
[ -f "$instdir/uninstall.exe" ] || fail "no uninstall.exe"
[ -e "$instdir/gbp.dll" ] && fail "a gbp.dll beside the installed zav3manager.exe"

# Each Start-menu entry starts its program in a folder of the user's that exists.
windows_documents="C:\\users\\$user_name\\Documents"
windows_instdir="C:\\users\\$user_name\\AppData\\Local\\Programs\\ZAV3 Manager"
check_shortcut() {
    local link="$start_menu/$1" target=$2 folder=$3
    if [ ! -f "$link" ]; then
        fail "no Start-menu entry \"$1\""
        return
    fi
    python3 "$shortcut_reader" "$link" >"$work/shortcut" || { fail "$1 cannot be read"; return; }
    grep -qixF "target=$target" "$work/shortcut" ||
        fail "\"$1\" starts $(grep '^target=' "$work/shortcut"), not $target"
    grep -qixF "working_dir=$folder" "$work/shortcut" ||
        fail "\"$1\" starts in $(grep '^working_dir=' "$work/shortcut"), not $folder"
}
check_shortcut "ZAV3 Manager.lnk" "$windows_instdir\\zav3manager.exe" \
    "$windows_documents\\ZAV3 Manager"
check_shortcut "ZAV3 Manager demo phone.lnk" "$windows_instdir\\demo\\zav3manager.exe" \
    "$windows_documents\\ZAV3 Manager\\demo"
[ -d "$documents/ZAV3 Manager/demo" ] || fail "the working folders were not made"

# The installed-programs list: every value, as Windows' Settings reads it.
wine reg query "$uninstall_key" >"$work/registry" 2>>"$work/wine.log" ||
    fail "no entry $uninstall_key"
tr -d '\r' <"$work/registry" | sed -n 's/^ \{4\}\([A-Za-z]*\) \{4\}\(REG_[A-Z]*\) \{4\}/\1 \2 /p' \
    >"$work/values"
expect_value() {
    grep -qxF "$1" "$work/values" ||
        fail "the uninstall entry has no \"$1\"; it has \"$(grep "^${1%% *} " "$work/values")\""
}
expect_value "DisplayName REG_SZ ZAV3 Manager"
expect_value "DisplayVersion REG_SZ $version"
expect_value "Publisher REG_SZ ZAV3 Manager developers"
expect_value "DisplayIcon REG_SZ $windows_instdir\\zav3manager.exe,0"
expect_value "UninstallString REG_SZ \"$windows_instdir\\uninstall.exe\""
expect_value "QuietUninstallString REG_SZ \"$windows_instdir\\uninstall.exe\" /S"
expect_value "InstallLocation REG_SZ $windows_instdir"
expect_value "NoModify REG_DWORD 0x1"
expect_value "NoRepair REG_DWORD 0x1"
size=$(sed -n 's/^EstimatedSize REG_DWORD //p' "$work/values")
installed_kb=$(( $(du -sb "$instdir" | cut -f1) / 1024 ))
[ -n "$size" ] && [ $((size)) -ge $((installed_kb * 9 / 10)) ] &&
    [ $((size)) -le $((installed_kb * 11 / 10)) ] ||
    fail "EstimatedSize is \"$size\" KiB, but $installed_kb KiB were installed"
finish_if_failed

# 2. The demo phone, as the user starts it from the Start menu: the manager's window.
wine_run start /unix "$start_menu/ZAV3 Manager demo phone.lnk"
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "^ZAV3 Manager ${version//./\\.}\$" 2>/dev/null |
        head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.3
done
[ -n "$window" ] || fail "the demo's Start-menu entry showed no window \"ZAV3 Manager $version\""
if [ -n "$window" ] && [ -n "$screenshot" ]; then
    sleep 1
    import -window root "$screenshot" 2>/dev/null || true
fi
# While it runs, the uninstaller refuses and changes nothing (_?= keeps it from going on in a
# copy of itself, so its status is seen).
if run_as_written "\"$windows_instdir\\uninstall.exe\" /S _?=$windows_instdir"; then
    fail "the uninstaller did not refuse while the demo ran"
fi
[ -f "$instdir/demo/zav3manager.exe" ] && [ -f "$instdir/zav3manager.exe" ] &&
    [ -f "$start_menu/ZAV3 Manager.lnk" ] ||
    fail "the uninstaller removed files while the demo ran"
wine reg query "$uninstall_key" >/dev/null 2>&1 ||
    fail "the uninstaller removed its entry while the demo ran"
# Closed as a user closes it: it saves its settings beside itself, in a folder of the user's.
wine_run taskkill /im zav3manager.exe || true
wine_settles "the demo, asked to close"
[ -f "$instdir/demo/zav3manager.INI" ] || fail "the demo saved no settings beside itself"

# The installed demo zav3ctl.exe beside the emulated phone, in the demo's working folder.
(cd "$documents/ZAV3 Manager/demo" &&
    wine "$instdir/demo/zav3ctl.exe" list >"$work/list" 2>>"$work/wine.log") ||
    fail "the demo's zav3ctl.exe list failed"
tr -d '\r' <"$work/list" | grep -qE '^18-9 +Program +9216 .*Hello UFIF 2\.0$' ||
    fail "the demo's list does not show its program in 18-9: $(head -n 3 "$work/list")"
[ -d "$instdir/demo/phone-nvm" ] || fail "the demo phone kept no memory in demo\\phone-nvm"

# 3. The user's own: settings, the phone's gbp.dll, a picture shown by Play GIF, zav3ctl's
# history; and what the programs leave behind of ours, a port's lock and the log.
state="$local_app_data/zav3manager"
mkdir -p "$state/history"
printf '[Settings]\r\nPort=2\r\n' >"$instdir/zav3manager.INI"
printf 'the phone'"'"'s own library\n' >"$instdir/gbp.dll"
printf 'GIF89a' >"$documents/ZAV3 Manager/temp.gif"
printf 'journal\n' >"$state/history/journal"
touch "$state/port-COM1.lock" "$state/port-COM3.lock" "$state/zav3manager.log"
(cd "$work" && { find "$instdir" -name '*.INI'; echo "$instdir/gbp.dll";
    echo "$documents/ZAV3 Manager/temp.gif"; echo "$state/history/journal"; } |
    LC_ALL=C sort | xargs -d '\n' sha256sum) >"$work/users-files"

started=$SECONDS
wine_run "$instdir/uninstall.exe" /S || fail "the uninstaller failed"
wine_settles "the uninstaller" # it runs on from a copy of itself
echo "uninstall: $((SECONDS - started)) s"
sha256sum --quiet -c "$work/users-files" >&2 || fail "the user's files did not stay as they were"
files_in "$instdir" >"$work/left"
printf '%s\n' demo/zav3manager.INI gbp.dll zav3manager.INI | LC_ALL=C sort >"$work/users"
diff -u "$work/users" "$work/left" >"$work/difference" ||
    { fail "the install folder holds more than the user's files:"; cat "$work/difference" >&2; }
for link in "ZAV3 Manager.lnk" "ZAV3 Manager demo phone.lnk"; do
    [ -e "$start_menu/$link" ] && fail "the Start-menu entry \"$link\" is left"
done
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is left"
files_in "$state" >"$work/state-left"
[ "$(cat "$work/state-left")" = "history/journal" ] ||
    fail "left in $state: $(tr '\n' ' ' <"$work/state-left")"
[ -e "$documents/ZAV3 Manager/demo" ] && fail "the demo's empty working folder is left"
finish_if_failed

# 4. Another folder, chosen with /D=; the registry's own command removes it all.
run_as_written "\"$(windows_path "$setup")\" /S /D=C:\\Tools\\ZAV3 Manager" ||
    fail "the installer failed with /D="
wine_settles "the installer with /D="
other="$drive_c/Tools/ZAV3 Manager"
{ [ -d "$other" ] && files_in "$other"; } | grep -v '^uninstall\.exe$' >"$work/installed" || true
diff -q "$work/packaged" "$work/installed" >/dev/null || fail "/D= did not install into C:\\Tools"
wine reg query "$uninstall_key" /v QuietUninstallString >"$work/quiet" 2>>"$work/wine.log" || true
quiet=$(tr -d '\r' <"$work/quiet" | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
[ "$quiet" = '"C:\Tools\ZAV3 Manager\uninstall.exe" /S' ] ||
    fail "QuietUninstallString after /D= is \"$quiet\""
# Split as Windows splits a command line: the quoted program, then its arguments.
program=$(sed -n 's/^"\([^"]*\)" .*/\1/p' <<<"$quiet")
arguments=$(sed -n 's/^"[^"]*" //p' <<<"$quiet")
# shellcheck disable=SC2086 # the arguments are split on purpose
wine_run "$program" $arguments || fail "the QuietUninstallString failed"
wine_settles "the uninstaller of C:\\Tools"
[ -e "$other" ] && fail "C:\\Tools\\ZAV3 Manager is left: $(files_in "$other" | tr '\n' ' ')"

finish_if_failed
echo "installed, shown, uninstalled: all as expected"
