#pragma once

#include "link/gbp_entry_points.h"

#include <functional>
#include <string>
#include <vector>

// The emulated phone of the built libgbp.so, loaded into the test, with every call logged as
// the tests' fake phone logs them: "ReadNVMFile(18,9,128)".
namespace recording_link {

// Loads the library from the folder once; the entry points that log and hand on.
GbpEntryPoints entryPoints(const std::string& libraryFolder);

// The library file that entryPoints loads from the folder.
std::string libraryPath(const std::string& libraryFolder);

std::vector<std::string>& calls();

// Makes the call at this place in the log (0 for the first) fail, as a phone that does not
// answer would: InitGBPMode answers 1, size and read -7, write and erase -1 without storing
// anything; EndGBPMode still ends the period but answers -1. A negative place fails none.
void failCallAt(int place);

// Runs for every call as it is logged, before it goes to the phone (none when empty).
void onEveryCall(std::function<void(const std::string& call)> action);

} // namespace recording_link
