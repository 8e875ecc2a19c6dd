#!/usr/bin/env bash
# Builds one fuzz target with clang and libFuzzer and runs it for a while on a scratch copy of
# its committed corpus (tests/fuzz/corpus/TARGET/, which the run never writes to).
#   scripts/fuzz.sh --list                       the targets
#   scripts/fuzz.sh TARGET [SECONDS [OPTION...]]  run for SECONDS (default 60); any further
#                                                 arguments go to libFuzzer, e.g. -runs=1000000
set -euo pipefail
cd "$(dirname "$0")/.."

targets() {
  for source in tests/fuzz/*_fuzz.cpp; do
    name="${source##*/}"
    echo "${name%_fuzz.cpp}"
  done
}

usage() {
  echo "usage: $0 --list | TARGET [SECONDS [LIBFUZZER_OPTION...]]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
if [ "$1" = "--list" ]; then
  targets
  exit 0
fi
target="$1"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : 1 ))
if ! targets | grep -qx -- "$target"; then
  echo "unknown fuzz target '$target'; targets: $(targets | tr '\n' ' ')" >&2
  exit 2
fi
case "$seconds" in
  ''|*[!0-9]*) echo "SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

# clang, and the runtime that holds libFuzzer and the sanitizers.
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
missing=()
for p in clang libclang-rt-14-dev cmake ninja-build; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=build-fuzz-clang
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZAV_WERROR=ON -DZAV_FUZZ=ON >/dev/null
cmake --build "$build" --target "${target}_fuzz" -j"$(nproc)"

run="$PWD/$build/fuzz-runs/$target"
rm -rf "$run/corpus"
mkdir -p "$run/corpus" "$run/crashes"
cp tests/fuzz/corpus/"$target"/* "$run/corpus/"
echo "fuzzing $target for $seconds s on a copy of its corpus in $run/corpus"
echo "crashes and other findings go to $run/crashes/"
# Value profiles lead the fuzzer to the magic words and limits that the parsers compare with.
"$build/tests/fuzz/${target}_fuzz" "$run/corpus" -max_total_time="$seconds" -use_value_profile=1 \
  -artifact_prefix="$run/crashes/" "$@"
