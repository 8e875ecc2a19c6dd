#pragma once

#include "link/gbp_entry_points.h"

#include <string>
#include <vector>

// The emulated phone of the built libgbp.so, loaded into the test, with every call logged as
// the tests' fake phone logs them: "ReadNVMFile(18,9,128)".
namespace recording_link {

// Loads the library from the folder once; the entry points that log and hand on.
GbpEntryPoints entryPoints(const std::string& libraryFolder);

std::vector<std::string>& calls();

} // namespace recording_link
