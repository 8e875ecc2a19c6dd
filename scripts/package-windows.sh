#!/usr/bin/env bash
# Makes the Windows manager's portable zip and its per-user installer from built pieces:
#   OUT/zav3manager-VERSION-windows-x86.zip        one top folder, unpacked and run anywhere
#   OUT/zav3manager-VERSION-windows-x86-setup.exe  NSIS installer (data/windows/installer.nsi)
# The version is the project's (CMakeLists.txt). Run by the build's windows_package target,
# which names the pieces:
#   package-windows.sh --out DIR --manager EXE --zav3ctl EXE --bridge64 EXE --demo-gbp DLL \
#                      [--icon ICO] [--zip-only] -- SAMPLE_FILE...
# (--icon: the program's icon, for the installer and the uninstaller too.)
# Without arguments it builds them first, as the README says: Qt for Windows (cached), the
# build in build/ with it, then that target.
#
# Both come out the same, byte for byte, from the same commit and pieces: every file is dated
# SOURCE_DATE_EPOCH (by default the commit's time, scripts/commit-time.sh), listed in sorted
# order, without the zip's extra fields.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

if [ $# -eq 0 ]; then
  bash "$here/scripts/install-deps.sh"
  qt="$(bash "$here/scripts/build-qt-windows.sh" i686 | tail -n 1)"
  cd "$here"
  cmake --preset default -DZAV_WINDOWS_QT_DIR="$qt"
  cmake --build --preset default --target windows_package
  exit 0
fi

fail() {
  echo "package-windows.sh: $*" >&2
  exit 1
}

out="" manager="" zav3ctl="" bridge64="" demo_gbp="" icon="" zip_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --manager) manager="$2"; shift 2 ;;
    --zav3ctl) zav3ctl="$2"; shift 2 ;;
    --bridge64) bridge64="$2"; shift 2 ;;
    --demo-gbp) demo_gbp="$2"; shift 2 ;;
    --icon) icon="$2"; shift 2 ;;
    --zip-only) zip_only=1; shift ;;
    --) shift; break ;;
    *) fail "unknown argument $1" ;;
  esac
done
samples=("$@")
[ -n "$out" ] && [ -n "$manager" ] && [ -n "$zav3ctl" ] && [ -n "$bridge64" ] &&
  [ -n "$demo_gbp" ] || fail "--out, --manager, --zav3ctl, --bridge64 and --demo-gbp are needed"
[ ${#samples[@]} -gt 0 ] || fail "no sample files given"
for file in "$manager" "$zav3ctl" "$bridge64" "$demo_gbp" ${icon:+"$icon"} "${samples[@]}"; do
  [ -f "$file" ] || fail "$file: no such file"
done
# makensis takes a relative path from the script's folder, not from here.
[ -z "$icon" ] || icon="$(realpath "$icon")"

# A piece of the wrong width would fail only on the user's machine: each is checked here.
expect_kind() {
  local file=$1 kind=$2 what
  what="$(file -b "$file")"
  # shellcheck disable=SC2053 # the kind is a pattern
  [[ "$what" == $kind ]] || fail "$file is \"$what\", not $kind"
}
expect_kind "$manager" "PE32 executable (GUI) Intel 80386*"
expect_kind "$zav3ctl" "PE32 executable (console) Intel 80386*"
expect_kind "$bridge64" "PE32+ executable (console) x86-64*"
expect_kind "$demo_gbp" "PE32 executable (DLL) * Intel 80386*"

version="$(sed -n 's/^project(zav3manager VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ -n "$version" ] || fail "no version in $here/CMakeLists.txt"
name="zav3manager-$version-windows-x86"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(bash "$here/scripts/commit-time.sh")"
fi
export SOURCE_DATE_EPOCH

# The versions of what is built into the programs, for their notices.
package_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "(unknown)"
}
qt_version="$(package_version qt6-base-dev)"
mingw_version="$(package_version mingw-w64-i686-dev)"
gcc_version="$(package_version gcc-mingw-w64-i686-posix)"

mkdir -p "$out"
out="$(cd "$out" && pwd)"
zip="$out/$name.zip"
setup="$out/$name-setup.exe"

# The build runs this every time: nothing is made again while nothing that goes in changed.
inputs="$(
  {
    echo "$version $SOURCE_DATE_EPOCH $qt_version $mingw_version $gcc_version $zip_only"
    sha256sum "${BASH_SOURCE[0]}" "$here"/data/windows/* "$here/data/copyright" \
      "$here"/cmake/qt_windows/*.patch "$manager" "$zav3ctl" "$bridge64" "$demo_gbp" \
      ${icon:+"$icon"} "${samples[@]}"
  } | sha256sum | cut -d' ' -f1
)"
stamp="$out/.$name.inputs"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$inputs" ] && [ -f "$zip" ] &&
  { [ "$zip_only" = 1 ] || [ -f "$setup" ]; }; then
  echo "$zip"
  [ "$zip_only" = 1 ] || echo "$setup"
  exit 0
fi
rm -f "$stamp"
work="$(mktemp -d "$out/.windows-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/$name"
mkdir -p "$stage/demo" "$stage/samples" "$stage/licenses/qt-patches"

# Windows' own editor wants CR LF line ends; the texts are kept with LF here.
as_windows_text() {
  sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" \
      -e "s/@MINGW_VERSION@/$mingw_version/g" -e "s/@GCC_VERSION@/$gcc_version/g" \
      -e 's/\r$//' -e 's/$/\r/' "$@"
}

copy_stripped() {
  local strip=$1 from=$2 to=$3
  cp "$from" "$to"
  "$strip" "$to"
}
copy_stripped i686-w64-mingw32-strip "$manager" "$stage/zav3manager.exe"
copy_stripped i686-w64-mingw32-strip "$zav3ctl" "$stage/zav3ctl.exe"
copy_stripped x86_64-w64-mingw32-strip "$bridge64" "$stage/gbp-bridge64.exe"
# The emulated phone has a folder of its own with its own copy of the programs: its gbp.dll
# never sits where the phone's own belongs, beside the main zav3manager.exe.
cp "$stage/zav3manager.exe" "$stage/zav3ctl.exe" "$stage/demo/"
copy_stripped i686-w64-mingw32-strip "$demo_gbp" "$stage/demo/gbp.dll"

as_windows_text "$here/data/windows/readme.txt" >"$stage/readme.txt"
as_windows_text "$here/data/windows/demo-readme.txt" >"$stage/demo/readme.txt"
# The licence texts that a Debian system keeps in /usr/share/common-licenses are in licenses\.
{
  sed -e 's|On Debian systems, the complete text|The complete text|' \
      -e 's|"/usr/share/common-licenses/\([A-Z0-9.-]*\)"|licenses\\\1.txt|' "$here/data/copyright"
  echo
  echo
  cat "$here/data/windows/third-party.txt"
} | as_windows_text >"$stage/copyright.txt"
as_windows_text /usr/share/common-licenses/LGPL-3 >"$stage/licenses/LGPL-3.txt"
as_windows_text /usr/share/common-licenses/GPL-3 >"$stage/licenses/GPL-3.txt"
as_windows_text /usr/share/doc/libqt6core6/copyright >"$stage/licenses/qt6-base-copyright.txt"
as_windows_text /usr/share/doc/mingw-w64-common/copyright \
  >"$stage/licenses/mingw-w64-copyright.txt"
as_windows_text /usr/share/doc/gcc-mingw-w64-base/copyright \
  >"$stage/licenses/gcc-mingw-w64-copyright.txt"
cp "$here"/cmake/qt_windows/*.patch "$stage/licenses/qt-patches/"
# The samples are data the programs read: their bytes stay as they are. What they are for is
# told in the owner's words (the repository's README.md is the developers' note on them).
for file in "${samples[@]}"; do
  [ "$(basename "$file")" = README.md ] || cp "$file" "$stage/samples/"
done
as_windows_text "$here/data/windows/samples-readme.txt" >"$stage/samples/readme.txt"

if [ -e "$stage/gbp.dll" ]; then
  fail "a gbp.dll beside zav3manager.exe would take the place of the phone's own"
fi

find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
find "$stage" -type f \( -name '*.exe' -o -name '*.dll' \) -exec chmod 755 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

rm -f "$zip"
# A zip holds local times: the same in every time zone only with one fixed.
(cd "$work" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -q -9 "$zip.part" -@)
mv "$zip.part" "$zip"
echo "$zip"
if [ "$zip_only" = 1 ]; then
  echo "$inputs" >"$stamp"
  exit 0
fi

# The installer's file lists come from the staged folder, so that the uninstaller removes
# exactly what was installed: files first, then their folders, deepest first.
# "./demo/readme.txt" is "$INSTDIR\demo\readme.txt"; "." is "$INSTDIR".
installed_path() {
  local path="${1#.}"
  path="${path#/}"
  # shellcheck disable=SC2016 # $INSTDIR is the installer's own variable
  printf '$INSTDIR%s' "${path:+\\${path//\//\\}}"
}
folders="$(cd "$stage" && find . -type d | LC_ALL=C sort)"
{
  while read -r dir; do
    printf 'SetOutPath "%s"\n' "$(installed_path "$dir")"
    (cd "$stage/$dir" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
      printf 'File "%s"\n' "$stage/$dir/${file#./}"
    done
  done <<<"$folders"
} >"$work/install-files.nsh"
{
  (cd "$stage" && find . -type f | LC_ALL=C sort -r) | while read -r file; do
    printf 'Delete "%s"\n' "$(installed_path "$file")"
  done
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
    printf 'RMDir "%s"\n' "$(installed_path "$dir")"
  done
} >"$work/uninstall-files.nsh"
size_kb="$(find "$stage" -type f -printf '%s\n' |
  awk '{ sum += $1 } END { print int((sum + 1023) / 1024) }')"

rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 \
  "-DVERSION=$version" "-DFILES=$work/install-files.nsh" \
  "-DUNINSTALL_FILES=$work/uninstall-files.nsh" "-DESTIMATED_SIZE=$size_kb" \
  "-DOUTFILE=$setup.part" ${icon:+"-DICON=$icon"} \
  "$here/data/windows/installer.nsi" >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log" >&2; fail "makensis failed"; }
mv "$setup.part" "$setup"
echo "$setup"
echo "$inputs" >"$stamp"
