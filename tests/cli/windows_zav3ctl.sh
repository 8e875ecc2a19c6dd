#!/usr/bin/env bash
# zav3ctl run the Windows ways against zav3ctl on Linux with libgbp.so: list, read, write, backup
# and restore must give the same output and the same bytes. Each side has a fresh demo phone of
# its own, and the emulated phone built as gbp.dll beside the program.
#   64: zav3ctl.exe (x86-64) under Wine with a 64-bit gbp.dll, in its own process.
#   32: with a 32-bit gbp.dll: zav3ctl on Linux through gbp-bridge32.exe under Wine; zav3ctl.exe
#       (i686) under Wine in its own process; zav3ctl.exe (x86-64) under Wine, which starts
#       gbp-bridge32.exe itself. Exits 77 (skipped) when Wine here cannot run 32-bit programs.
# Usage: windows_zav3ctl.sh 64|32 LINUX_BIN_DIR WINDOWS_X86_64_BIN_DIR WINDOWS_I686_BIN_DIR
#        (WINEPREFIX set by the caller; WINE32=0 says that Wine here has no 32-bit side)
set -euo pipefail

width=$1
linux=$2
windows64=$3
windows32=$4
if [ "$width" = 32 ] && [ "${WINE32:-1}" = 0 ]; then
    echo "SKIP: wine32 is not installed, so Wine cannot run 32-bit programs" \
        "(dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all
# The port locks are this run's own, so that runs at the same time never meet over COM1: in a
# runtime folder of its own on Linux; under Wine in the prefix's local application data, which
# the test shares with no other run at the same time.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

windows_path() { echo "Z:$1" | tr / '\\'; }

# Each side: its folder's files, and the program it runs (a .exe runs under Wine).
declare -A files program
files[linux]="$linux/zav3ctl $linux/libgbp.so"
program[linux]=./zav3ctl
if [ "$width" = 64 ]; then
    sides=(linux windows64)
    files[windows64]="$windows64/zav3ctl.exe $windows64/gbp.dll"
    program[windows64]=./zav3ctl.exe
else
    sides=(linux linux_bridge32 windows32 windows64_bridge32)
    files[linux_bridge32]="$linux/zav3ctl $windows32/gbp.dll $linux/gbp-bridge32.exe"
    program[linux_bridge32]=./zav3ctl
    files[windows32]="$windows32/zav3ctl.exe $windows32/gbp.dll"
    program[windows32]=./zav3ctl.exe
    files[windows64_bridge32]="$windows64/zav3ctl.exe $windows32/gbp.dll $windows32/gbp-bridge32.exe"
    program[windows64_bridge32]=./zav3ctl.exe
fi
for side in "${sides[@]}"; do
    mkdir -p "$work/$side"
    # shellcheck disable=SC2086 # the list of files is split on purpose
    cp ${files[$side]} "$work/$side/"
done

# Runs one side's zav3ctl in its own folder with its own phone; output to $work/<side>.<name>.
# Whatever reads the phone's folder under Wine names it as a Windows path.
run() {
    local side=$1 name=$2
    shift 2
    local memory="$work/$side/memory" runner=()
    if [ "$side" != linux ]; then
        memory=$(windows_path "$memory")
    fi
    if [[ ${program[$side]} == *.exe ]]; then
        runner=(wine)
    fi
    (cd "$work/$side" && GBP_PHONE_DIR="$memory" "${runner[@]}" "${program[$side]}" "$@") \
        >"$work/$side.$name.out" 2>"$work/$side.$name.err" ||
        fail "$side: zav3ctl $* ended with status $?: $(cat "$work/$side.$name.err")"
}

same() {
    cmp -s "$1" "$2" || fail "$3 differ: $(diff "$1" "$2" | head -n 20)"
}

for side in "${sides[@]}"; do
    run $side list list
    run $side listjson list --json --sizes-only
    run $side read read 18-9 hello.prg
    run $side write write 18-18 hello.prg --no-convert
    run $side backup backup backup
    rm -f "$work/$side/memory/"*.bin
    run $side restore restore backup --yes
    run $side after list
done

# One program at a time, Windows' way: while a slow backup of a zav3ctl.exe holds COM1, a list
# is refused at once and told which process holds the port; the backup goes on whole. The
# emulated phone's port is locked beside its memory folder.
side=${sides[-1]}
lock="$work/$side/memory-COM1.lock"
rm -f "$lock"
echo "speed = 30000" >"$work/$side/memory/phone.cfg"
(cd "$work/$side" && GBP_PHONE_DIR=$(windows_path "$work/$side/memory") \
    wine ./zav3ctl.exe backup slow) \
    >/dev/null 2>"$work/slow.err" &
slow=$!
for _ in $(seq 300); do
    [ -s "$lock" ] && break
    sleep 0.1
done
read -r holder name <"$lock" || fail "the slow backup never held COM1"
[ "$name" = zav3ctl ] || fail "the lock names $name, not zav3ctl"
status=0
(cd "$work/$side" && GBP_PHONE_DIR=$(windows_path "$work/$side/memory") \
    wine ./zav3ctl.exe list) \
    >"$work/refused.out" 2>"$work/refused.err" || status=$?
[ "$status" = 1 ] || fail "$side: a list beside the backup ended with status $status"
[ "$(tr -d '\r' <"$work/refused.err")" = "zav3ctl: COM1 is in use by zav3ctl (process $holder)" ] ||
    fail "$side: a list beside the backup said: $(cat "$work/refused.err")"
wait "$slow" || fail "$side: the backup beside the list failed: $(cat "$work/slow.err")"
rm "$work/$side/memory/phone.cfg"
for file in "$work/$side"/backup/*.bin; do
    same "$file" "$work/$side/slow/$(basename "$file")" "$side: the slow backup's $(basename "$file")"
done
echo "$side: a second program was refused while a backup ran"

for side in "${sides[@]:1}"; do
    l="$work/linux" w="$work/$side"
    same "$l.list.out" "$w.list.out" "$side: the lists"
    same "$l.listjson.out" "$w.listjson.out" "$side: the JSON lists"
    same "$l/hello.prg" "$w/hello.prg" "$side: the sections read"
    same "$l/memory/18-18.bin" "$w/memory/18-18.bin" "$side: the sections written"
    # The same sections, each of the same bytes; only the way they came (the line naming the
    # library) differs between the sides.
    grep -v '^# read through ' "$l/backup/manifest.txt" >"$l/backup/manifest.sections"
    grep -v '^# read through ' "$w/backup/manifest.txt" >"$w/backup/manifest.sections"
    same "$l/backup/manifest.sections" "$w/backup/manifest.sections" "$side: the manifests"
    grep -q '^# read through .*gbp.dll (the emulated phone) on COM1'$'\r''$' "$w/backup/manifest.txt" ||
        fail "$side: the manifest does not name the emulated gbp.dll it came through"
    for file in "$l"/backup/*.bin; do
        same "$file" "$w/backup/$(basename "$file")" "$side: the backed-up $(basename "$file")"
    done
    diff -r "$l/memory" "$w/memory" >/dev/null || fail "$side: the restored phones differ"
    same "$l.after.out" "$w.after.out" "$side: the lists after the restore"
    echo "$side agrees with zav3ctl on Linux"
done
