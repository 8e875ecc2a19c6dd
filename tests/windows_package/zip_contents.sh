#!/usr/bin/env bash
# The portable zip as a user unpacks it: one top folder holding exactly the expected files; the
# texts with CR LF line ends and every placeholder filled in; no gbp.dll beside the main
# zav3manager.exe, in any spelling (Windows does not tell GBP.DLL from gbp.dll); each program of
# the width it must have and stripped; the demo's programs the same as the main ones.
# Usage: zip_contents.sh ZIP VERSION EXPECTED_LISTING I686_OBJDUMP X86_64_OBJDUMP
set -euo pipefail
zip=$1
version=$2
expected=$3
objdump32=$4
objdump64=$5
top="zav3manager-$version-windows-x86"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[ "$(basename "$zip")" = "$top.zip" ] || fail "the zip is named $(basename "$zip"), not $top.zip"
unzip -Z1 "$zip" >"$work/listing"
if grep -v "^$top/" "$work/listing" >"$work/outside"; then
    fail "entries outside the top folder $top/: $(tr '\n' ' ' <"$work/outside")"
fi
sed "s|^$top/||" "$work/listing" | grep -v '^$' | LC_ALL=C sort >"$work/found"
grep -v "^#" "$expected" | LC_ALL=C sort >"$work/expected"
if ! diff -u "$work/expected" "$work/found" >"$work/difference"; then
    fail "the zip's files differ from $expected:"
    cat "$work/difference" >&2
fi
# Made again from the same commit, the zip comes out the same: its entries in sorted order, all
# dated alike (the commit's time), no extra fields with the packer's own times and owners.
LC_ALL=C sort -c "$work/listing" 2>/dev/null || fail "the zip's entries are not in sorted order"
dates=$(unzip -Z -T "$zip" | awk '/^[-d]/ { print $7 }' | sort -u)
[ "$(wc -l <<<"$dates")" = 1 ] || fail "the zip's entries have different dates: $(tr '\n' ' ' <<<"$dates")"
if unzip -Z -v "$zip" | grep -q 'length of extra field: *[1-9]'; then
    fail "the zip's entries have extra fields (zip -X leaves them out)"
fi
if grep -i '^gbp\.dll$' "$work/found" >/dev/null; then
    fail "a gbp.dll beside the main zav3manager.exe"
fi

unzip -q "$zip" -d "$work/unpacked"
folder="$work/unpacked/$top"

# Notepad before Windows 10 shows a text with bare LF line ends as one line.
for text in readme.txt demo/readme.txt samples/readme.txt copyright.txt licenses/LGPL-3.txt \
            licenses/GPL-3.txt \
            licenses/qt6-base-copyright.txt licenses/mingw-w64-copyright.txt \
            licenses/gcc-mingw-w64-copyright.txt; do
    [ -f "$folder/$text" ] || continue # the listing check names it
    lines=$(wc -l <"$folder/$text")
    crlf=$(grep -c $'\r$' "$folder/$text" || true)
    [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] ||
        fail "$text: $crlf of its $lines lines end with CR LF"
    if grep -n '@[A-Z_]*@' "$folder/$text" >"$work/placeholders"; then
        fail "$text has placeholders left: $(head -n 3 "$work/placeholders")"
    fi
done
grep -q "^ZAV3 Manager $version for Windows"$'\r$' "$folder/readme.txt" ||
    fail "readme.txt does not start with the version's title"
# The samples' readme is the owner's: it tells what each sample is, and nothing of how the
# project makes them.
for sample in "$folder"/samples/*; do
    name=$(basename "$sample")
    [ "$name" = readme.txt ] || grep -qF "$name" "$folder/samples/readme.txt" ||
        fail "samples/readme.txt does not tell what $name is"
done
for term in CMake cmake generate_samples "build/" test; do
    ! grep -q "$term" "$folder/samples/readme.txt" || fail "samples/readme.txt speaks of $term"
done
# Our own licence, the source that meets Qt's terms, and the notices of what is linked in.
for notice in "License: GPL-3+" "zav3manager-$version.tar.xz" \
              "GNU Lesser General Public License version 3" "qt6-base" \
              "GCC Runtime Library Exception" "MinGW-w64"; do
    grep -qF "$notice" "$folder/copyright.txt" || fail "copyright.txt does not mention $notice"
done
# The licence texts are in the zip's folder licenses, not where a Debian system keeps them.
if grep -n '/usr/share/common-licenses' "$folder/copyright.txt" >"$work/debian_paths"; then
    fail "copyright.txt points to Debian's licence folder: $(head -n 2 "$work/debian_paths")"
fi

# What `file` says each program is, and the objdump that reads it.
declare -A kind=(
    [zav3manager.exe]="PE32 executable (GUI) Intel 80386"
    [zav3ctl.exe]="PE32 executable (console) Intel 80386"
    [gbp-bridge64.exe]="PE32+ executable (console) x86-64"
    [demo/zav3manager.exe]="PE32 executable (GUI) Intel 80386"
    [demo/zav3ctl.exe]="PE32 executable (console) Intel 80386"
    [demo/gbp.dll]="PE32 executable (DLL) (console) Intel 80386"
)
for program in "${!kind[@]}"; do
    [ -f "$folder/$program" ] || continue
    what=$(file -b "$folder/$program")
    case "$what" in
        "${kind[$program]}"*) ;;
        *)
            fail "$program is \"$what\", not ${kind[$program]}"
            continue
            ;;
    esac
    objdump=$objdump32
    [ "$program" = gbp-bridge64.exe ] && objdump=$objdump64
    # Stripped: no debug information and no symbol table left.
    "$objdump" -h "$folder/$program" >"$work/sections"
    "$objdump" -t "$folder/$program" >"$work/symbols"
    if grep -q ' \.debug_' "$work/sections"; then
        fail "$program is not stripped: it has debug sections"
    fi
    if grep -q '^\[' "$work/symbols"; then
        fail "$program is not stripped: it has symbols"
    fi
done
for program in zav3manager.exe zav3ctl.exe; do
    cmp -s "$folder/$program" "$folder/demo/$program" ||
        fail "demo/$program differs from the main $program"
done

[ "$failures" = 0 ] || exit 1
echo "$zip: $(wc -l <"$work/found") entries as expected"
