#!/usr/bin/env bash
# Makes a release of the clone's commit, every file of it, into one folder:
#   OUT/zav3manager_VERSION_ARCH.deb                 the Debian package (scripts/package.sh)
#   OUT/zav3manager-VERSION-windows-x86.zip          the Windows programs to unpack anywhere,
#   OUT/zav3manager-VERSION-windows-x86-setup.exe    and their installer (scripts/package-windows.sh)
#   OUT/zav3manager-VERSION.tar.xz                   the commit's source (scripts/source-archive.sh)
#   OUT/SHA256SUMS                                   the four, for `sha256sum -c SHA256SUMS`
# Usage: release.sh --out DIR [--allow-uncommitted]
#
# The programs are built from the clone's files and the source archive from its commit, so the
# two are the same only when nothing is changed or added beside the commit: a clone that differs
# is refused unless --allow-uncommitted is given. Everything is dated at the commit's time
# (SOURCE_DATE_EPOCH), so the same commit gives the same zip, installer and source archive, byte
# for byte, and the same package as far as its programs link to the same bytes.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
started=$SECONDS

fail() {
  echo "release.sh: $*" >&2
  exit 1
}

out="" allow_uncommitted=0
while [ $# -gt 0 ]; do
  case "$1" in
    --out) [ $# -ge 2 ] || fail "--out needs a folder"; out="$2"; shift 2 ;;
    --allow-uncommitted) allow_uncommitted=1; shift ;;
    *) fail "unknown argument $1 (usage: release.sh --out DIR [--allow-uncommitted])" ;;
  esac
done
[ -n "$out" ] || fail "usage: release.sh --out DIR [--allow-uncommitted]"
# Named from where release.sh was started; everything else is done in the clone.
out="$(realpath -m -- "$out")"
cd "$here"

top="$(git rev-parse --show-toplevel 2>/dev/null || true)"
[ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(pwd -P)" ] ||
  fail "$here is not a git clone: a release is made from a commit"
commit="$(git rev-parse HEAD)"
# Changed, staged, deleted and new files alike; the build folders are ignored (.gitignore), and
# so is the release folder when it is in the clone (an earlier release into it).
out_in_clone=()
case "$out/" in
  "$(pwd -P)"/?*) out_in_clone=(":(exclude)$(realpath -m --relative-to=. "$out")") ;;
esac
changes="$(git status --porcelain --untracked-files=all -- . "${out_in_clone[@]}")"
if [ -n "$changes" ]; then
  if [ "$allow_uncommitted" = 0 ]; then
    echo "$changes" | head -n 20 >&2
    fail "the clone differs from commit ${commit:0:12} (above): commit the changes first, or" \
         "give --allow-uncommitted to build from the files as they are"
  fi
  echo "release.sh: warning: the programs are built from files that differ from commit" \
       "${commit:0:12}, which the source archive holds" >&2
fi

bash scripts/install-deps.sh
version="$(sed -n 's/^project(zav3manager VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no version in CMakeLists.txt"
SOURCE_DATE_EPOCH="$(bash scripts/commit-time.sh)"
export SOURCE_DATE_EPOCH

mkdir -p "$out"

echo "== the Debian package"
bash scripts/package.sh
deb="build-package/package/zav3manager_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "scripts/package.sh made no $deb"
# What the package test holds it to, before the package goes out.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" ||
  fail "lintian finds errors or warnings in $deb"

echo "== the Windows zip and installer"
bash scripts/package-windows.sh
windows="build/windows-package/zav3manager-$version-windows-x86"
zip="$windows.zip"
setup="$windows-setup.exe"
[ -f "$zip" ] && [ -f "$setup" ] || fail "scripts/package-windows.sh made no $zip and $setup"

echo "== the source"
source_archive="$(bash scripts/source-archive.sh --out "$out" "$commit" | tail -n 1)"

# Each file is copied beside its place and renamed: a file cut short never takes the name.
place() {
  local from=$1 to
  to="$out/$(basename "$from")"
  cp "$from" "$to.part"
  chmod 644 "$to.part"
  mv "$to.part" "$to"
}
place "$deb"
place "$zip"
place "$setup"

files=("$(basename "$deb")" "$(basename "$zip")" "$(basename "$setup")"
       "$(basename "$source_archive")")
(cd "$out" && sha256sum -- "${files[@]}" >SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)
# Checked as an owner checks a download.
(cd "$out" && sha256sum --strict --quiet -c SHA256SUMS) || fail "$out/SHA256SUMS does not check"

echo "== ZAV3 Manager $version, commit ${commit:0:12}, in $out ($((SECONDS - started)) s):"
(cd "$out" && ls -l -- "${files[@]}" SHA256SUMS)
