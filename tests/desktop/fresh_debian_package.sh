#!/usr/bin/env bash
# The Debian package, built from the build folder (or given ready made, as scripts/package.sh
# makes it), checked by lintian and installed with apt-get on a fresh, minimal Debian 12 (made
# with debootstrap in a scratch folder): lintian must report no error and no warning, apt must
# find every dependency, and the installed program must answer --version, find its emulated phone
# and keep running with its window up. Needs root and the Debian archive; the minimal system is
# kept as a tarball in the build folder, so later runs skip most of the download.
# Usage: fresh_debian_package.sh BUILD_DIR [PACKAGE.deb]
set -euo pipefail

if [ "$(id -u)" != 0 ]; then
    echo "skipped: needs root" >&2
    exit 77
fi

build=$(cd "$1" && pwd)
work=$(mktemp -d)
root=$work/root
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A ready-made package is scripts/package.sh's: hardened, with the bridges. A build folder's is
# held to the hardening tags only when built with Debian's flags as that script builds, and has
# the bridges when the Windows pieces were built.
cached() { grep -q "$1" "$build/CMakeCache.txt" && echo yes || true; }
if [ -n "${2:-}" ]; then
    package=$(realpath "$2")
    hardened=yes bridges=yes
else
    (cd "$build" && cpack -B "$work/package" >/dev/null)
    package=$(ls "$work"/package/zav3manager_*_amd64.deb)
    hardened=$(cached '^CMAKE_CXX_FLAGS:.*_FORTIFY_SOURCE')
    bridges=$(cached '^ZAV_WINDOWS_PIECES:BOOL=ON')
fi

# Informational tags are shown; any error or warning fails, overrides counted as none.
lintian --display-info --fail-on error,warning --tag-display-limit 0 "$package" \
    >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
cat "$work/lintian.log"
if [ -n "$hardened" ] && grep -q ' hardening-' "$work/lintian.log"; then
    fail "built with Debian's hardening flags, yet lintian finds hardening missing"
fi
# Read whole before it is searched: grep -q leaving early would break dpkg-deb's pipe.
info=$(dpkg-deb --info "$package")
grep -q '^ Depends:.*libqt6widgets6' <<<"$info" ||
    fail "the package's dependencies do not name the Qt libraries it links"
contents=$(dpkg-deb --contents "$package")
wanted=(./usr/bin/zav3manager ./usr/bin/zav3ctl ./usr/lib/zav3manager/libgbp.so)
if [ -n "$bridges" ]; then
    wanted+=(./usr/libexec/zav3manager/gbp-bridge64.exe ./usr/libexec/zav3manager/gbp-bridge32.exe)
fi
for file in "${wanted[@]}" \
    ./usr/share/applications/zav3manager.desktop ./usr/share/icons/hicolor/scalable/apps/zav3manager.svg \
    ./usr/share/man/man1/zav3manager.1.gz ./usr/share/man/man1/zav3ctl.1.gz \
    ./usr/share/doc/zav3manager/copyright ./usr/share/doc/zav3manager/changelog.gz \
    ./usr/share/lintian/overrides/zav3manager ./usr/share/zav3manager/samples/smile.gif; do
    grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
control=$(dpkg-deb --ctrl-tarfile "$package" | tar -t)
grep -qE 'postinst|postrm|triggers' <<<"$control" &&
    fail "the package has maintainer scripts or triggers, which it needs none of: $control"

cache=$build/debian12-minbase.tar.gz
if [ ! -f "$cache" ]; then
    debootstrap --variant=minbase --make-tarball="$cache.part" bookworm "$work/tarball" \
        http://deb.debian.org/debian >/dev/null
    mv "$cache.part" "$cache"
fi
debootstrap --variant=minbase --unpack-tarball="$cache" bookworm "$root" \
    http://deb.debian.org/debian >/dev/null
mount --bind /proc "$root/proc"
cp "$package" "$root/tmp/"
chroot "$root" /bin/sh -c "apt-get update -q >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/$(basename "$package")" \
    >"$work/install.log" 2>&1 || fail "apt-get could not install the package: $(tail -n 20 "$work/install.log")"

[ "$(chroot "$root" zav3manager --version)" = "ZAV3 Manager 1.7.1" ] ||
    fail "the installed program does not answer --version"
# Up for a few seconds with its window (drawn off screen), the link library bound: a program
# that could not bind it would say so on stderr.
set +e
chroot "$root" /bin/sh -c 'cd /tmp && timeout 5 zav3manager -platform offscreen' 2>"$work/run.log"
status=$?
set -e
[ "$status" = 124 ] || fail "the installed program ended with status $status: $(cat "$work/run.log")"
if grep -q "no phone link library" "$work/run.log"; then
    fail "the installed program found no link library: $(cat "$work/run.log")"
fi
listed=$(chroot "$root" /bin/sh -c 'cd /tmp && zav3ctl list') ||
    fail "the installed zav3ctl could not list the emulated phone"
grep -q '^18-9 .*Hello UFIF 2.0$' <<<"$listed" || fail "zav3ctl listed: $listed"
echo "fresh Debian 12: $(basename "$package") installs and runs"
