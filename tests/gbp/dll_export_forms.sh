#!/usr/bin/env bash
# The 32-bit gbp.dll in each of its four forms exports exactly the six entry points under the
# names of its form, and is built with the calling convention of its form, so that no form can
# quietly turn into another one. The convention shows in the symbol of each entry point's code:
# _Name@N for __stdcall (N the bytes of its arguments), _Name for __cdecl.
# Usage: dll_export_forms.sh OBJDUMP PLAIN_DLL MINGW_DLL MSVC_DLL CDECL_DLL
set -euo pipefail

objdump=$1
declare -A dlls=([stdcall_plain]=$2 [stdcall_mingw]=$3 [stdcall_msvc]=$4 [cdecl]=$5)
entries=(InitGBPMode@4 EndGBPMode@0 ReadNVMFile@16 WriteNVMFile@16 ClearNVMFile@8
    GetNVMFileSize@8)
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# The names in the DLL's export table, one a line, sorted.
exported() {
    "$objdump" -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort
}

# The names the form exports, sorted.
expected() {
    local entry
    for entry in "${entries[@]}"; do
        case $1 in
        stdcall_plain | cdecl) echo "${entry%@*}" ;;
        stdcall_mingw) echo "$entry" ;;
        stdcall_msvc) echo "_$entry" ;;
        esac
    done | sort
}

for form in stdcall_plain stdcall_mingw stdcall_msvc cdecl; do
    dll=${dlls[$form]}
    [ -f "$dll" ] || { fail "$form: no $dll"; continue; }
    got=$(exported "$dll")
    [ "$got" = "$(expected $form)" ] ||
        fail "$form: $dll exports" $'\n'"$got"$'\n'"instead of"$'\n'"$(expected $form)"
    symbols=$("$objdump" -t "$dll" | awk '{print $NF}')
    for entry in "${entries[@]}"; do
        name=${entry%@*}
        if [ "$form" = cdecl ]; then
            grep -qx "_$name" <<<"$symbols" || fail "$form: no __cdecl code for $name"
            ! grep -qx "_$entry" <<<"$symbols" || fail "$form: $name is __stdcall"
        else
            grep -qx "_$entry" <<<"$symbols" || fail "$form: no __stdcall code for $name"
        fi
    done
done
[ $failed = 0 ] && echo "each 32-bit gbp.dll exports the six entry points in its own form"
exit $failed
