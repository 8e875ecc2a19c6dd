#!/usr/bin/env python3
"""Checks the labels of every test CTest knows in a build folder, so that `ctest -L unit` runs
exactly the fast tests and every test can be found by its kind.

usage: check_labels.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys

KNOWN = {"unit", "gui", "wine", "wine32", "serial", "root", "network", "bench", "windows"}
# A fast test starts no Wine, needs no root nor network, and is no benchmark.
NOT_WITH_UNIT = {"wine", "wine32", "root", "network", "bench", "windows"}


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def problems(tests):
    seen = set()
    for test in tests:
        name = test["name"]
        props = properties(test)
        labels = set(props.get("LABELS", []))
        if name in seen:
            yield f"{name}: defined twice"
        seen.add(name)
        if not labels:
            yield f"{name}: no label"
        if labels - KNOWN:
            yield f"{name}: unknown labels {sorted(labels - KNOWN)}"
        if "unit" in labels and labels & NOT_WITH_UNIT:
            yield f"{name}: unit with {sorted(labels & NOT_WITH_UNIT)}"
        if "unit" in labels and props.get("FIXTURES_REQUIRED"):
            # `ctest -L unit` would run the fixture's setup too, e.g. making a Wine prefix.
            yield f"{name}: unit but needs fixtures {props['FIXTURES_REQUIRED']}"
        if "wine32" in labels and "wine" not in labels:
            yield f"{name}: wine32 without wine"


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    listing = subprocess.run([sys.argv[1], "--test-dir", sys.argv[2], "--show-only=json-v1"],
                             capture_output=True, text=True, timeout=120, check=False)
    if listing.returncode != 0:
        print(f"ctest could not list the tests:\n{listing.stderr}", file=sys.stderr)
        return 1
    tests = json.loads(listing.stdout)["tests"]
    found = list(problems(tests))
    for problem in found:
        print(problem)
    print(f"{len(tests)} tests, {len(found)} problems")
    return 1 if found or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
