#pragma once

// zav3ctl's JSON lines read back by a checker written in Python, a parser that owes nothing to
// our writer. A checker reads the lines on its standard input and prints what it made of them,
// or the first fault it finds and ends with status 1.

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

// What every checker starts with: fail(), and objects(), which reads the lines on standard input
// and gives each object with its line's number once the line is JSON with exactly the fields
// given, in their order and of their types (an int is never a bool). A checker that allows no
// output at all says so with empty_allowed.
inline constexpr const char* CheckerStart = R"PY(
import json, sys

def fail(number, why):
    print("line %d: %s" % (number, why))
    sys.exit(1)

def objects(fields, empty_allowed):
    data = sys.stdin.buffer.read()
    if (data or not empty_allowed) and not data.endswith(b"\n"):
        fail(0, "the output does not end with a line end")
    for number, raw in enumerate(data.split(b"\n")[:-1], 1):
        try:
            pairs = json.loads(raw.decode("utf-8"), object_pairs_hook=lambda p: p)
        except ValueError as error:
            fail(number, "not JSON: %s" % error)
        if not isinstance(pairs, list) or [k for k, _ in pairs] != [k for k, _ in fields]:
            fail(number, "fields %r" % (pairs,))
        obj = dict(pairs)
        for name, kinds in fields:
            value = obj[name]
            if not isinstance(value, kinds) or (kinds is int and isinstance(value, bool)):
                fail(number, "%s is %r" % (name, value))
        yield number, obj
)PY";

struct Parsed {
    int status = -1;
    std::string lines; // what the checker printed: its reading of the lines, or the fault
};

inline Parsed parseWithPython(const TempFolder& temp, const char* checker,
                              const std::string& output) {
    writeFileText(temp.path() / "check.py", std::string(CheckerStart) + checker);
    writeFileText(temp.path() / "lines.json", output);
    const std::string command = "cd '" + temp.path().string() +
                                "' && timeout 60 '" PYTHON3 "' check.py < lines.json > parsed 2>&1";
    Parsed parsed;
    parsed.status = std::system(command.c_str());
    parsed.lines = readFileText(temp.path() / "parsed");
    return parsed;
}

// The checker refuses each of the faulty outputs, so that its passing means something.
inline void expectCheckerFindsEachFault(const TempFolder& temp, const char* checker,
                                        std::initializer_list<const char*> faults) {
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        EXPECT_NE(parseWithPython(temp, checker, fault).status, 0);
    }
}
