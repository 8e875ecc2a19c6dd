#!/usr/bin/env bash
# Prints the time of the commit this tree is, in seconds since 1970: what the release's files are
# dated (SOURCE_DATE_EPOCH), so that the same commit gives the same bytes. In a clone, its HEAD's
# commit time; in an unpacked source archive, which has no history of its own, the date of its
# files, which git archive sets to that same commit time.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# A source archive unpacked inside some other clone must not take that clone's time.
top="$(git -C "$here" rev-parse --show-toplevel 2>/dev/null || true)"
if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$here" && pwd -P)" ]; then
  git -C "$here" log -1 --format=%ct HEAD
else
  stat -c %Y "$here/CMakeLists.txt"
fi
