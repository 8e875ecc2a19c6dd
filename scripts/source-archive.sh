#!/usr/bin/env bash
# Makes the source of a release: a commit's tree (HEAD by default), all of it and nothing else,
# under one top folder, as
#   OUT/zav3manager-VERSION.tar.xz    (VERSION: that commit's CMakeLists.txt)
# and prints its path. Made by git archive, which dates every file at the commit's time, and
# compressed by xz in one thread (more threads cut the stream into blocks by their number), so
# the same commit gives the same bytes with the same git and xz.
# Usage: source-archive.sh --out DIR [COMMIT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

fail() {
  echo "source-archive.sh: $*" >&2
  exit 1
}

out="" commit=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --out) [ $# -ge 2 ] || fail "--out needs a folder"; out="$2"; shift 2 ;;
    -*) fail "unknown argument $1" ;;
    *) commit="$1"; shift ;;
  esac
done
[ -n "$out" ] || fail "usage: source-archive.sh --out DIR [COMMIT]"
# An unpacked source archive has no commits of its own; one inside another clone must not
# archive that clone.
top="$(git -C "$here" rev-parse --show-toplevel 2>/dev/null || true)"
[ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$here" && pwd -P)" ] ||
  fail "$here is not a git clone: the source archive is made from a commit"
id="$(git -C "$here" rev-parse --verify --quiet "$commit^{commit}")" ||
  fail "$commit is not a commit"

version="$(git -C "$here" show "$id:CMakeLists.txt" |
  sed -n 's/^project(zav3manager VERSION \([0-9.]*\).*/\1/p')"
[ -n "$version" ] || fail "no version in CMakeLists.txt of $commit"
name="zav3manager-$version"

mkdir -p "$out"
archive="$(cd "$out" && pwd)/$name.tar.xz"
# Written beside its place and renamed: an archive cut short never takes the name.
part="$(mktemp "$archive.XXXXXX")"
trap 'rm -f "$part"' EXIT
# Whatever the builder's git settings: modes 644 and 755, and each file's bytes as committed.
git -C "$here" -c tar.umask=0022 -c core.autocrlf=false \
  archive --format=tar --prefix="$name/" "$id" | xz -9 --threads=1 -c >"$part"
chmod 644 "$part"
mv "$part" "$archive"
trap - EXIT
echo "$archive"
