#pragma once

// What the tests of zav3ctl look for in what it said and in the calls it made to the phone.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

// What zav3ctl says before a command that changes or saves sections when the library it finds
// is the build's emulated phone, as it is for these tests.
inline const std::string EmulatedPhoneNote =
    "zav3ctl: the emulated phone (" GBP_LIBRARY_DIR "/libgbp.so) stands in for a phone: no "
    "phone library was found\n";

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The calls that change the phone.
inline Calls changes(const Calls& calls) {
    Calls found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), [](const std::string& c) {
        return c.rfind("WriteNVMFile", 0) == 0 || c.rfind("ClearNVMFile", 0) == 0;
    });
    return found;
}
