#!/usr/bin/env bash
# zav3ctl.exe under Wine, with the emulated phone built as gbp.dll beside it, against zav3ctl on
# Linux with libgbp.so: list, read, write, backup and restore must give the same output and the
# same bytes. Each side has a fresh demo phone of its own.
# Usage: windows_zav3ctl.sh LINUX_BIN_DIR WINDOWS_BIN_DIR   (WINEPREFIX set by the caller)
set -euo pipefail

linux=$1
windows=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

windows_path() { echo "Z:$1" | tr / '\\'; }

mkdir -p "$work/linux" "$work/windows"
cp "$linux/zav3ctl" "$linux/libgbp.so" "$work/linux/"
cp "$windows/zav3ctl.exe" "$windows/gbp.dll" "$work/windows/"

# Runs one side's zav3ctl in its own folder with its own phone; output to $work/<side>.<name>.
run() {
    local side=$1 name=$2
    shift 2
    if [ "$side" = linux ]; then
        (cd "$work/linux" && GBP_PHONE_DIR="$work/linux/memory" ./zav3ctl "$@") \
            >"$work/$side.$name.out" 2>"$work/$side.$name.err"
    else
        (cd "$work/windows" && GBP_PHONE_DIR="$(windows_path "$work/windows/memory")" \
            wine ./zav3ctl.exe "$@") >"$work/$side.$name.out" 2>"$work/$side.$name.err"
    fi || fail "$side: zav3ctl $* ended with status $?: $(cat "$work/$side.$name.err")"
}

same() {
    cmp -s "$1" "$2" || fail "$3 differ: $(diff "$1" "$2" | head -n 20)"
}

for side in linux windows; do
    run $side list list
    run $side listjson list --json --sizes-only
    run $side read read 18-9 hello.prg
    run $side write write 18-18 hello.prg --no-convert
    run $side backup backup backup
    rm -f "$work/$side/memory/"*.bin
    run $side restore restore backup --yes
    run $side after list
done

same "$work/linux.list.out" "$work/windows.list.out" "the lists"
same "$work/linux.listjson.out" "$work/windows.listjson.out" "the JSON lists"
same "$work/linux/hello.prg" "$work/windows/hello.prg" "the sections read"
same "$work/linux/memory/18-18.bin" "$work/windows/memory/18-18.bin" "the sections written"
same "$work/linux/backup/manifest.txt" "$work/windows/backup/manifest.txt" "the manifests"
for file in "$work"/linux/backup/*.bin; do
    same "$file" "$work/windows/backup/$(basename "$file")" "the backed-up $(basename "$file")"
done
diff -r "$work/linux/memory" "$work/windows/memory" >/dev/null ||
    fail "the restored phones differ"
same "$work/linux.after.out" "$work/windows.after.out" "the lists after the restore"
echo "zav3ctl.exe under Wine and zav3ctl on Linux agree"
