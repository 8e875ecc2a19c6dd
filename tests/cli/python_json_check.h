#pragma once

// zav3ctl's JSON lines read back by a checker written in Python, a parser that owes nothing to
// our writer. A checker reads the lines on its standard input and prints what it made of them,
// or the first fault it finds and ends with status 1.

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

struct Parsed {
    int status = -1;
    std::string lines; // what the checker printed: its reading of the lines, or the fault
};

inline Parsed parseWithPython(const TempFolder& temp, const char* checker,
                              const std::string& output) {
    writeFileText(temp.path() / "check.py", checker);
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
