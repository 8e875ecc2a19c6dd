#!/usr/bin/env bash
# The release's source archive is the commit and nothing else: scripts/source-archive.sh makes
# zav3manager-VERSION.tar.xz for HEAD, and its one top folder must hold exactly the commit's
# files, each with the committed bytes and executable bit, all dated at the commit's time (not
# the build folders, not a change that is not committed). Made a second time with other
# settings of the builder (umask, time zone, git's tar.umask and autocrlf, xz's threads), it
# comes out the same, byte for byte.
# Skipped (77) in an unpacked source archive (no .git), which has no commit to check against.
# Usage: source_archive.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd -P)
if [ ! -e "$source/.git" ]; then
    echo "skipped: $source is not a git clone (an unpacked source archive)"
    exit 77
fi
# A clone git cannot read (another owner's, say) fails rather than passing for an archive.
top=$(git -C "$source" rev-parse --show-toplevel) || exit 1
if [ "$(cd "$top" && pwd -P)" != "$source" ]; then
    echo "FAIL: $source is not the top of its clone $top" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

commit=$(git -C "$source" rev-parse HEAD)
version=$(git -C "$source" show HEAD:CMakeLists.txt |
    sed -n 's/^project(zav3manager VERSION \([0-9.]*\).*/\1/p')
name="zav3manager-$version"
when=$(git -C "$source" log -1 --format=%ct HEAD)

archive=$(bash "$source/scripts/source-archive.sh" --out "$work/first" | tail -n 1)
[ "$archive" = "$work/first/$name.tar.xz" ] || fail "the archive is $archive, not $name.tar.xz"
[ -f "$archive" ] || { echo "FAIL: no archive made" >&2; exit 1; }
[ -z "$(find "$work/first" -mindepth 1 ! -name "$name.tar.xz")" ] ||
    fail "more than the archive left in its folder: $(ls -A "$work/first")"

# One top folder.
tar -tJf "$archive" >"$work/listing"
if grep -v "^$name/" "$work/listing" >"$work/outside"; then
    fail "entries outside $name/: $(head -n 5 "$work/outside" | tr '\n' ' ')"
fi

# Every entry dated at the commit's time, whatever the time zone the listing is read in.
TZ=UTC tar --full-time -tvJf "$archive" | awk '{ print $4 " " $5 }' | sort -u >"$work/dates"
expected_date=$(TZ=UTC date -d "@$when" '+%Y-%m-%d %H:%M:%S')
[ "$(cat "$work/dates")" = "$expected_date" ] ||
    fail "entries not all dated $expected_date: $(head -n 3 "$work/dates" | tr '\n' ' ')"

# The committed files, as git keeps them: mode, object id and path.
git -C "$source" ls-tree -r --full-tree HEAD >"$work/tree"
if grep -v '^[0-9]* blob ' "$work/tree" >"$work/not_blobs"; then
    fail "the commit holds what the check does not know: $(head -n 3 "$work/not_blobs")"
fi
awk -F'\t' '{ split($1, f, " "); print f[1] " " f[3] "\t" $2 }' "$work/tree" |
    LC_ALL=C sort -t $'\t' -k2 >"$work/expected"

# The unpacked files, described the same way by their bytes and their modes.
mkdir "$work/unpacked"
tar -xJf "$archive" -C "$work/unpacked"
folder="$work/unpacked/$name"
(cd "$folder" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/paths"
: >"$work/found"
if [ -s "$work/paths" ]; then
    ids=$(cd "$folder" && git hash-object --no-filters --stdin-paths <"$work/paths")
    while IFS=$'\t' read -r path id; do
        if [ -L "$folder/$path" ]; then
            mode=120000
            id=$(printf '%s' "$(readlink "$folder/$path")" | git hash-object --stdin)
        elif [ -x "$folder/$path" ]; then
            mode=100755
        else
            mode=100644
        fi
        printf '%s %s\t%s\n' "$mode" "$id" "$path"
    done < <(paste "$work/paths" <(echo "$ids")) >"$work/found"
fi
if ! diff -u "$work/expected" "$work/found" >"$work/difference"; then
    fail "the archive differs from commit $commit (- commit, + archive):"
    grep '^[-+][0-9]' "$work/difference" | head -n 20 >&2
fi

# The same bytes again, made under other settings that could change them.
(
    umask 077
    export TZ=Pacific/Chatham XZ_DEFAULTS=--threads=0
    export GIT_CONFIG_COUNT=2 GIT_CONFIG_KEY_0=tar.umask GIT_CONFIG_VALUE_0=0077
    export GIT_CONFIG_KEY_1=core.autocrlf GIT_CONFIG_VALUE_1=true
    bash "$source/scripts/source-archive.sh" --out "$work/second" >/dev/null
)
cmp -s "$archive" "$work/second/$name.tar.xz" ||
    fail "made again, the archive's bytes differ"

[ "$failures" = 0 ] || exit 1
echo "$name.tar.xz: $(wc -l <"$work/expected") files, exactly commit $commit"
