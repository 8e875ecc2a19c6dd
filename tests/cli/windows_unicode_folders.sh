#!/usr/bin/env bash
# zav3ctl and the emulated phone unpacked into folders named in Cyrillic and in CJK, where every
# path the programs make or are given holds characters of no single Windows code page:
#   windows32           zav3ctl.exe (i686) with the 32-bit gbp.dll in its own process;
#   windows64_bridge32  zav3ctl.exe (x86-64), which starts gbp-bridge32.exe for the 32-bit DLL;
#   linux_bridge32      zav3ctl on Linux, gbp-bridge32.exe under Wine loading the DLL.
# Each reads the settings beside it (COM2, 2 + 1 watched slots), and on COM1, where the demo
# phone answers, reads, writes, converts, backs up, erases and restores, with file names in the
# same script; the emulated phone keeps its memory beside the DLL, in that folder. zav3ctl.exe's
# help and doctor speak of Windows and name the folder as it is.
# Usage: windows_unicode_folders.sh LINUX_BIN_DIR WINDOWS_X86_64_BIN_DIR WINDOWS_I686_BIN_DIR
#        SAMPLES_DIR   (WINEPREFIX set by the caller; WINE32=0: Wine here has no 32-bit side)
set -euo pipefail

linux=$1
windows64=$2
windows32=$3
samples=$4
if [ "${WINE32:-1}" = 0 ]; then
    echo "SKIP: wine32 is not installed, so Wine cannot run 32-bit programs" \
        "(dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all
# Wine reads its command line from the Unix one in the locale's character set.
export LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset GBP_PHONE_DIR

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

windows_path() { echo "Z:${1//\//\\}"; }

same() {
    cmp -s "$1" "$2" || fail "$3 differ"
}

declare -A files program
files[windows32]="$windows32/zav3ctl.exe $windows32/gbp.dll"
program[windows32]=zav3ctl.exe
files[windows64_bridge32]="$windows64/zav3ctl.exe $windows32/gbp.dll $windows32/gbp-bridge32.exe"
program[windows64_bridge32]=zav3ctl.exe
files[linux_bridge32]="$linux/zav3ctl $windows32/gbp.dll $linux/gbp-bridge32.exe"
program[linux_bridge32]=zav3ctl

# Runs zav3ctl in $dir, started by its full path from elsewhere (as from a shortcut); output to
# $dir.NAME.out and .err, the status in $status. Paths given to a Windows program are its own.
run() {
    local name=$1
    shift
    local runner=()
    if [[ $prog == *.exe ]]; then
        runner=(wine)
    fi
    status=0
    (cd "$work" && "${runner[@]}" "$dir/$prog" "$@") >"$dir.$name.out" 2>"$dir.$name.err" ||
        status=$?
    tr -d '\r' <"$dir.$name.err" >"$dir.$name.err.lf"
    mv "$dir.$name.err.lf" "$dir.$name.err"
}
must() {
    run "$@"
    [ "$status" = 0 ] || fail "$label: zav3ctl $* ended with status $status: $(cat "$dir.$1.err")"
}
here() {
    if [[ $prog == *.exe ]]; then windows_path "$dir/$1"; else echo "$dir/$1"; fi
}

for folder in "Мои программы" "我的程序 データ"; do
    for side in windows32 windows64_bridge32 linux_bridge32; do
        label="$side in $folder"
        dir="$work/$side/$folder"
        prog=${program[$side]}
        mkdir -p "$dir"
        # shellcheck disable=SC2086 # the list of files is split on purpose
        cp ${files[$side]} "$dir/"
        printf '[Manager]\r\nCOM-Port=1\r\nFirstBig=9\r\nBigSlots=2\r\nFirstSmall=12\r\nSmallSlots=1\r\n' \
            >"$dir/zav3manager.INI"

        # The settings beside the program: COM2, where the demo phone does not answer, and three
        # watched rows; the phone is on COM1.
        run com2 --trace list
        grep -q "InitGBPMode(port 2)" "$dir.com2.err" ||
            fail "$label: not COM2: $(cat "$dir.com2.err")"
        must list --port 1 list
        [ "$(wc -l <"$dir.list.out")" = 3 ] || fail "$label: list gave $(cat "$dir.list.out")"
        memory="$dir/phone-nvm"
        [ -f "$memory/18-10.bin" ] || fail "$label: the phone's memory is not beside gbp.dll"

        must read --port 1 read 18-10 "$(here "часы 時計.bin")"
        same "$dir/часы 時計.bin" "$memory/18-10.bin" "$label: the section read and the phone's"
        cp "$samples/clock_ufif21.prg" "$dir/программа 程序.prg"
        must write --port 1 write 18-18 "$(here "программа 程序.prg")"
        same "$memory/18-18.bin" "$samples/clock_ufif21.prg" "$label: the section written"
        must convert --port 1 convert 18-9 --copy "$(here "конверт 変換.prg")"
        same "$memory/18-09.bin" "$dir/конверт 変換.prg" "$label: the converted section and its copy"
        [ -f "$dir/конверт 変換.prg.orig" ] || fail "$label: no copy of the program as it was"

        must backup --port 1 backup "$(here "резерв 备份")"
        grep -qF "$folder" "$dir.backup.err" ||
            fail "$label: the backup did not name its folder: $(cat "$dir.backup.err")"
        must erase --port 1 erase 18-10
        [ ! -e "$memory/18-10.bin" ] || fail "$label: 18-10 was not erased"
        must restore --port 1 restore "$(here "резерв 备份")" --yes
        same "$memory/18-10.bin" "$dir/часы 時計.bin" "$label: the restored section"
        echo "$label: settings, read, write, convert, backup, erase, restore"
    done

    # zav3ctl.exe's doctor finds the gbp.dll beside it and names the folder as it is.
    label="windows32 in $folder"
    dir="$work/windows32/$folder"
    prog=zav3ctl.exe
    run doctor --port 1 doctor
    tr -d '\r' <"$dir.doctor.out" >"$dir.doctor.txt"
    grep -qF "$folder\\gbp.dll" "$dir.doctor.txt" ||
        fail "$label: doctor did not name the gbp.dll beside it: $(cat "$dir.doctor.txt")"
    ! grep -q "no such file" "$dir.doctor.txt" ||
        fail "$label: doctor did not find gbp.dll: $(cat "$dir.doctor.txt")"
    echo "$label: doctor names the gbp.dll beside it"
done

# In a console (Wine's, on a terminal of its own): no escape sequence shows as text, the
# progress line is there, names and paths show in their own script. What the console puts on
# the terminal is read with the console's own control sequences left out.
dir="$work/windows32/Мои программы"
label="zav3ctl.exe in a console"
command="cd '$work' && wine '$dir/zav3ctl.exe' --port 1 erase 18-18 &&
    wine '$dir/zav3ctl.exe' --port 1 list &&
    wine '$dir/zav3ctl.exe' --port 1 backup '$(windows_path "$dir/консоль")'"
script -qfec "$command" "$work/console.typescript" </dev/null >/dev/null 2>&1 ||
    fail "$label: the commands failed: $(cat "$work/console.typescript")"
perl -pe 's/\e\[[0-9;?]*[A-Za-z]//g; s/\e\][^\a]*\a//g' "$work/console.typescript" \
    >"$work/console.shown"
! grep -qF '[K' "$work/console.shown" || fail "$label: an escape sequence shows as text"
for expected in "Erased!" "18-10   Program   6144  UFIF 2.1  Часы 2.1" \
    "Saved 6 sections in $(windows_path "$dir/консоль")"; do
    grep -qF "$expected" "$work/console.shown" || fail "$label: \"$expected\" does not show"
done
echo "$label: no escape sequence shown, the progress line, text in its own script"

# zav3ctl.exe's help speaks of Windows: its files, Ctrl-C, no signal, device or Wine of Linux's.
dir="$work/windows32/Мои программы"
prog=zav3ctl.exe
label="zav3ctl.exe --help"
must help --help
for expected in '%LOCALAPPDATA%\zav3manager\history\' '%LOCALAPPDATA%\zav3manager\zav3manager.log' \
    'Ctrl-C'; do
    grep -qF "$expected" "$dir.help.out" || fail "$label does not say $expected"
done
for unexpected in SIGHUP SIGQUIT /dev/tty Wine prefix ~/.local; do
    ! grep -qF "$unexpected" "$dir.help.out" || fail "$label speaks of $unexpected"
done
echo "$label speaks of Windows"
